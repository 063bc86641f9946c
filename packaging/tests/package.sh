#!/usr/bin/env bash
# Builds the Debian package from the build tree and checks it as a school's
# administrator would: lintian, appstreamcli and desktop-file-validate on
# what it installs; then an install into a scratch root with dpkg, the
# programs' --help and --version without a display, the manual pages, an
# upgrade that must keep an edited /etc/tesmal/CDFD.dat, and a removal.
set -euo pipefail
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# cpack keeps its staging tree under the build tree; a private copy of its
# settings sends everything into the scratch folder instead.
(cd "$work" && cpack --config "$build/CPackConfig.cmake" -B "$work/cpack" -D CPACK_OUTPUT_FILE_PREFIX="$work/out" >"$work/cpack.log" 2>&1) \
  || { cat "$work/cpack.log" >&2; fail "cpack could not build the package"; }
debs=("$work"/out/tesmal_*.deb)
[ "${#debs[@]}" -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single .deb: ${debs[*]}"
deb="${debs[0]}"
echo "package: $(basename "$deb")"

# Debian's checker: no error and no warning may remain (the overrides
# shipped in the package state why each one left is acceptable).
lintian --fail-on error,warning --display-info "$deb" >"$work/lintian.log" 2>&1 \
  || { cat "$work/lintian.log" >&2; fail "lintian finds errors or warnings"; }
cat "$work/lintian.log"

# What the package installs, unpacked.
dpkg-deb -x "$deb" "$work/tree"
dpkg-deb -e "$deb" "$work/control"
metainfo=("$work"/tree/usr/share/metainfo/*.metainfo.xml)
[ "${#metainfo[@]}" -eq 2 ] || fail "expected the two programs' software-centre entries: ${metainfo[*]}"
appstreamcli validate --no-net "${metainfo[@]}" || fail "appstreamcli finds the metainfo invalid"
for id in org.tesmal.Peskar org.tesmal.Nolva; do
  entry="$work/tree/usr/share/applications/$id.desktop"
  [ -f "$entry" ] || fail "$id.desktop is not in the package"
  desktop-file-validate "$entry" || fail "$id.desktop is not a valid desktop entry"
  # Docks tie a window to its launcher by this class.
  grep -qx "StartupWMClass=$id" "$entry" || fail "$id.desktop names another window class"
  grep -qx "Icon=$id" "$entry" || fail "$id.desktop names another icon"
  grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$work/tree/usr/share/metainfo/$id.metainfo.xml" \
    || fail "$id.metainfo.xml does not launch $id.desktop"
  for icon in 48x48/apps/$id.png scalable/apps/$id.svg; do
    [ -s "$work/tree/usr/share/icons/hicolor/$icon" ] || fail "icon $icon is not in the package"
  done
  # The scalable icon is a drawing a renderer reads, at any size.
  rsvg-convert -w 256 -h 256 -o "$work/$id.png" "$work/tree/usr/share/icons/hicolor/scalable/apps/$id.svg" \
    || fail "the scalable icon of $id does not render"
done
grep -qx '/etc/tesmal/CDFD.dat' "$work/control/conffiles" || fail "CDFD.dat is not a configuration file"
for doc in copyright changelog.gz README.md.gz; do
  [ -f "$work/tree/usr/share/doc/tesmal/$doc" ] || fail "/usr/share/doc/tesmal/$doc is missing"
done
zcat "$work/tree/usr/share/doc/tesmal/README.md.gz" | grep -q '/etc/tesmal/CDFD.dat' \
  || fail "the installed README does not say where the media setting lives"

# Installed with dpkg into a scratch root (its own package database).
root="$work/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
touch "$root/var/lib/dpkg/status"
dpkg_root() {
  dpkg --root="$root" --log="$work/dpkg.log" --force-not-root --force-depends --force-confold "$@" \
    >>"$work/dpkg-out.log" 2>&1 || { cat "$work/dpkg-out.log" >&2; fail "dpkg $*"; }
}
dpkg_root -i "$deb"
[ -f "$root/etc/tesmal/CDFD.dat" ] || fail "the package did not install /etc/tesmal/CDFD.dat"

# --help and --version: no display, no window, no folder made, status 0.
home="$work/home"
mkdir -p "$home"
for program in peskar nolva qelcheck; do
  for option in --help --version; do
    status=0
    out="$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$home" XDG_RUNTIME_DIR="$work/run" \
           "$root/usr/bin/$program" "$option" 2>"$work/err")" || status=$?
    [ "$status" -eq 0 ] || { cat "$work/err" >&2; fail "$program $option ended with status $status"; }
    case "$option" in
      --help) grep -q "Usage: $program" <<<"$out" || fail "$program --help says no usage: $out" ;;
      --version) grep -Eq "^$program [0-9]+(\.[0-9]+)+$" <<<"$out" || fail "$program --version says: $out" ;;
    esac
  done
done
[ -z "$(ls -A "$home")" ] || fail "--help or --version made something in the home folder: $(ls -A "$home")"
[ ! -e "$work/run" ] || fail "--help or --version made the runtime folder"

# The manual pages, as man finds them, in both languages.
for program in peskar nolva qelcheck; do
  MANPATH="$root/usr/share/man" LANG=C.UTF-8 MANWIDTH=80 man -P cat "$program" 2>/dev/null | grep -q -- '--version' \
    || fail "man $program shows no page"
  MANPATH="$root/usr/share/man" LANG=C.UTF-8 man -L ja -P cat "$program" 2>/dev/null | grep -q 'バージョン' \
    || fail "man -L ja $program shows no Japanese page"
done

# The teacher's edit survives an upgrade to the next build of the package.
printf '"Yes","No"\r\n' >"$root/etc/tesmal/CDFD.dat"
version="$(dpkg-deb -f "$deb" Version)"
dpkg-deb -R "$deb" "$work/next"
sed -i "s/^Version: .*/Version: $version+next1/" "$work/next/DEBIAN/control"
dpkg-deb --root-owner-group -b "$work/next" "$work/next.deb" >/dev/null
dpkg_root -i "$work/next.deb"
[ "$(dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${Version}' tesmal)" = "$version+next1" ] \
  || fail "the upgrade did not take place"
[ "$(cat "$root/etc/tesmal/CDFD.dat")" = "$(printf '"Yes","No"\r')" ] \
  || fail "the upgrade did not keep the edited /etc/tesmal/CDFD.dat"

# Removing keeps the setting until a purge; the programs go.
dpkg_root -r tesmal
[ ! -e "$root/usr/lib/tesmal/peskar" ] || fail "removal left the program"
[ -f "$root/etc/tesmal/CDFD.dat" ] || fail "removal took the configuration file"
dpkg_root -P tesmal
[ ! -e "$root/etc/tesmal/CDFD.dat" ] || fail "purge left the configuration file"
echo "package built, checked, installed, upgraded and removed"
