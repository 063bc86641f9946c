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
         lib/tesmal/sisuu.bmp share/applications/org.tesmal.Peskar.desktop \
         share/applications/org.tesmal.Nolva.desktop \
         share/icons/hicolor/48x48/apps/org.tesmal.Peskar.png share/icons/hicolor/48x48/apps/org.tesmal.Nolva.png \
         share/icons/hicolor/scalable/apps/org.tesmal.Peskar.svg share/metainfo/org.tesmal.Peskar.metainfo.xml \
         share/man/man1/peskar.1.gz share/man/ja/man1/nolva.1.gz share/doc/tesmal/copyright; do
  [ -e "$prefix/$f" ] || fail "$f is not installed"
done
[ "$(readlink -f "$prefix/bin/peskar")" = "$(readlink -f "$prefix/lib/tesmal/peskar")" ] \
  || fail "bin/peskar does not lead to the program folder"
ls "$prefix"/lib/tesmal/Qelfile/*.rtf >/dev/null || fail "no explanation documents installed"

[ -x "$prefix/bin/qelcheck" ] || fail "the course checker is not on the installed PATH"
[ -e "$prefix/share/applications/org.tesmal.Qelresults.desktop" ] || fail "no menu entry for qelresults"
[ "$(readlink -f "$prefix/bin/qelresults")" = "$(readlink -f "$prefix/lib/tesmal/qelresults")" ] \
  || fail "bin/qelresults does not lead to the program folder"
# It grades with the installed course: an empty folder gives a header and totals only.
mkdir -p "$work/empty/QelSoft2/d1/kaitou"
"$prefix/bin/qelresults" --csv "$work/empty.csv" "$work/empty" || fail "qelresults cannot grade with the installed course"
"$prefix/bin/qelcheck" "$prefix/lib/tesmal" || fail "the installed course is not clean"

# Only a package's /usr install has the media setting in /etc.
[ ! -e "$prefix/etc" ] || fail "an install under another prefix made $prefix/etc"

# Each program, started through its launcher, must stay up at its
# learner-number window, and its window's class must be the name of its
# desktop entry, so that docks tie the two together.
title='ユーザ名'
declare -A entry=([peskar]=org.tesmal.Peskar [nolva]=org.tesmal.Nolva)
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
        found=$(xdotool search --onlyvisible --name "$2" 2>/dev/null | head -n 1) && [ -n "$found" ] && break
        sleep 0.1
      done
      if [ -z "$found" ]; then
        echo "no learner-number window" >&2; kill $pid 2>/dev/null; exit 3
      fi
      sleep 1
      kill -0 $pid 2>/dev/null || { echo "ended at its learner-number window" >&2; exit 4; }
      class=$(xprop -id "$found" WM_CLASS)
      kill $pid; wait $pid 2>/dev/null || true
      case "$class" in
        *", \"$3\"") ;;
        *) echo "window class is not $3: $class" >&2; exit 5 ;;
      esac
    ' _ "$prefix/bin/$program" "$title" "${entry[$program]}" || status=$?
  [ "$status" -eq 0 ] || fail "$program did not wait at its learner-number window with its class ($status)"
  [ -f "$prefix/share/applications/${entry[$program]}.desktop" ] || fail "no desktop entry ${entry[$program]}.desktop"
done
echo "installed tree, course and programs fine"
