#!/usr/bin/env bash
# Installs the build into a temporary prefix, checks the layout and the
# installed course, and starts each installed program on a real X server (a
# fresh account without a documents folder) until its learner-number window
# shows.
set -euo pipefail
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"

cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "FAIL: $*" >&2; exit 1; }
for f in bin/peskar bin/nolva lib/tesmal/peskar lib/tesmal/nolva \
         lib/tesmal/data/CDFD.dat lib/tesmal/data/QelData2.dat lib/tesmal/H_point.cur \
         lib/tesmal/sisuu.bmp share/applications/tesmal-peskar.desktop \
         share/applications/tesmal-nolva.desktop \
         share/icons/hicolor/48x48/apps/tesmal-peskar.png share/icons/hicolor/48x48/apps/tesmal-nolva.png; do
  [ -e "$prefix/$f" ] || fail "$f is not installed"
done
[ "$(readlink -f "$prefix/bin/peskar")" = "$(readlink -f "$prefix/lib/tesmal/peskar")" ] \
  || fail "bin/peskar does not lead to the program folder"
ls "$prefix"/lib/tesmal/Qelfile/*.rtf >/dev/null || fail "no explanation documents installed"

[ -x "$prefix/bin/qelcheck" ] || fail "the course checker is not on the installed PATH"
"$prefix/bin/qelcheck" "$prefix/lib/tesmal" || fail "the installed course is not clean"

# Each program, started through its launcher, must stay up at its
# learner-number window.
title='ユーザ名'
for program in peskar nolva; do
  home="$work/home-$program"
  mkdir -p "$home" "$work/run-$program"
  chmod 700 "$work/run-$program"
  status=0
  HOME="$home" XDG_RUNTIME_DIR="$work/run-$program" LANG=C.UTF-8 QT_QPA_PLATFORM=xcb \
    xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
      "$1" & pid=$!
      # One search per try: xdotool ends on an X error when a window goes
      # while it walks the tree.
      found=
      for i in $(seq 200); do
        xdotool search --onlyvisible --name "$2" >/dev/null 2>&1 && { found=1; break; }
        sleep 0.1
      done
      if [ -z "$found" ]; then
        echo "no learner-number window" >&2; kill $pid 2>/dev/null; exit 3
      fi
      sleep 1
      kill -0 $pid 2>/dev/null || { echo "ended at its learner-number window" >&2; exit 4; }
      kill $pid; wait $pid 2>/dev/null || true
    ' _ "$prefix/bin/$program" "$title" || status=$?
  [ "$status" -eq 0 ] || fail "$program did not wait at its learner-number window ($status)"
done
echo "installed tree, course and programs fine"
