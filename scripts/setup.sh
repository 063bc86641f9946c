#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build, test and run Tesmal.
# Quiet and quick when everything is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6printsupport6 libgl-dev
  qt6-translations-l10n qt6-qpa-plugins
  fonts-ipafont-mincho fonts-ipafont-gothic
  libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xauth imagemagick
  cups printer-driver-cups-pdf poppler-utils xdotool
  # the early-end test needs a window manager to answer alt+F4
  openbox
  # scripts/perf.sh times the real programs and writes its report
  time python3
  # the screen-reader test reads both programs over AT-SPI in its own session bus
  at-spi2-core python3-pyatspi dbus dbus-daemon
  # the scalable icon is written with Qt's SVG generator
  qt6-svg-dev
  # the package test: Debian's checker and tools, AppStream and desktop-entry
  # validators, manual pages, window classes (xprop), the SVG icon rendered
  dpkg-dev fakeroot lintian appstream desktop-file-utils man-db x11-utils librsvg2-bin
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
