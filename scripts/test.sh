#!/usr/bin/env bash
# Sets up the machine, builds, and runs every test headless: once in the
# normal build, once more built with AddressSanitizer and UBSan (clang).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/build.sh"
export QT_QPA_PLATFORM=offscreen
(cd "$root/build" && ctest --output-on-failure -j "$(nproc)")

echo "== the same tests under AddressSanitizer and UBSan"
CC=clang CXX=clang++ cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DTESMAL_SANITIZE=ON -DTESMAL_BENCH=OFF -DTESMAL_WERROR=ON >/dev/null
cmake --build "$root/build-asan" -j "$(nproc)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1
export LSAN_OPTIONS=suppressions=$root/scripts/lsan.supp
(cd "$root/build-asan" && ctest --output-on-failure -j "$(nproc)")

echo "== every reader fuzzed for a short while (libFuzzer, ASan, UBSan)"
bash "$root/scripts/fuzz.sh" "${TESMAL_FUZZ_SECONDS:-10}"
