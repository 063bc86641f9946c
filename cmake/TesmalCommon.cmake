# Compiler settings shared by every target of the project.
add_library(tesmal_common INTERFACE)
target_compile_features(tesmal_common INTERFACE cxx_std_20)
target_compile_definitions(tesmal_common INTERFACE
  QT_NO_CAST_FROM_ASCII
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_NO_KEYWORDS)
target_compile_options(tesmal_common INTERFACE -Wall -Wextra -Wpedantic)
if(TESMAL_SANITIZE)
  set(tesmal_sanitize_flags -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_compile_options(tesmal_common INTERFACE ${tesmal_sanitize_flags})
  target_link_options(tesmal_common INTERFACE ${tesmal_sanitize_flags})
endif()
# Debian's hardening flags (fortify, stack protector, relro, bind-now; GCC
# makes PIE by default), as dpkg-buildflags gives them, for every optimised
# build that is not instrumented: the package is made from such a build.
# Fortify needs optimisation, so Debug builds go without.
option(TESMAL_HARDENING "Build with the flags of dpkg-buildflags (hardening=+all)" ON)
find_program(TESMAL_DPKG_BUILDFLAGS dpkg-buildflags)
if(TESMAL_HARDENING AND TESMAL_DPKG_BUILDFLAGS AND NOT TESMAL_SANITIZE AND NOT TESMAL_FUZZ
   AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all ${TESMAL_DPKG_BUILDFLAGS} --get ${kind}
      WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
      COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    # The build type chooses the optimisation and debug information.
    list(FILTER flags EXCLUDE REGEX "^-(O[0-9s]?|g)$")
    set(TESMAL_DEB_${kind} ${flags})
  endforeach()
  target_compile_options(tesmal_common INTERFACE ${TESMAL_DEB_CPPFLAGS} ${TESMAL_DEB_CXXFLAGS})
  target_link_options(tesmal_common INTERFACE ${TESMAL_DEB_LDFLAGS})
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  set(TESMAL_HARDENED ON)
  message(STATUS "Hardening flags: ${TESMAL_DEB_CPPFLAGS} ${TESMAL_DEB_CXXFLAGS} ${TESMAL_DEB_LDFLAGS}")
endif()
if(TESMAL_WERROR)
  target_compile_options(tesmal_common INTERFACE -Werror)
endif()

# tesmal_add_library(name SOURCES ... PUBLIC_LIBS ... PRIVATE_LIBS ...)
function(tesmal_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/..)
  target_link_libraries(${name} PUBLIC tesmal_common ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
endfunction()

# tesmal_add_test(name SOURCES ... LIBS ...): one Qt Test executable, run headless by CTest.
function(tesmal_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE tesmal_common Qt6::Test ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    TESMAL_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    TESMAL_STAGE_DIR="${TESMAL_STAGE_DIR}")
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8"
    TIMEOUT 120)
endfunction()
