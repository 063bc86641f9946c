#!/usr/bin/env bash
# Runs the README's test command on a Debian 12 as a newcomer has it: a
# minimal bookworm root made with debootstrap, the project cloned into it
# (the last commit, not the working tree) with ../shared beside it, and
# everything run there as root. A package that setup.sh forgets shows here,
# whatever this machine happens to have installed.
#
#   sudo bash scripts/fresh-debian-check.sh [ROOT_DIR]
#
# ROOT_DIR defaults to a new folder under /var/tmp; it is removed at the end
# unless TESMAL_KEEP_ROOT=1. TESMAL_DEBIAN_MIRROR names another mirror.
# Takes a while: the set-up downloads and the two builds are done from scratch.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
shared="$(cd "$root/.." && pwd)/shared"
mirror="${TESMAL_DEBIAN_MIRROR:-http://deb.debian.org/debian}"

if [ "$(id -u)" -ne 0 ]; then
  echo "fresh-debian-check: run as root (debootstrap and chroot need it)" >&2
  exit 2
fi
for tool in debootstrap git chroot mount; do
  command -v "$tool" >/dev/null || { echo "fresh-debian-check: $tool is missing (apt-get install debootstrap git)" >&2; exit 2; }
done
[ -d "$shared" ] || { echo "fresh-debian-check: $shared is missing; the project expects ../shared beside it" >&2; exit 2; }

target="${1:-$(mktemp -d /var/tmp/tesmal-fresh.XXXXXX)}"
mkdir -p "$target"
# mktemp makes it 0700; as the new root's / it must be 0755 as on a real
# machine, or programs that drop to another user (the print scheduler's
# filters, run as lp) can reach nothing.
chmod 755 "$target"
mounted=()
cleanup() {
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount -l "${mounted[i]}" 2>/dev/null || true
  done
  if grep -q " $target/" /proc/mounts; then
    echo "fresh-debian-check: something is still mounted under $target; leaving it" >&2
  elif [ "${TESMAL_KEEP_ROOT:-0}" != 1 ]; then
    rm -rf --one-file-system "$target"
  else
    echo "fresh-debian-check: the root stays in $target"
  fi
}
trap cleanup EXIT

start=$(date +%s)
echo "== debootstrap --variant=minbase bookworm into $target"
debootstrap --variant=minbase bookworm "$target" "$mirror" >"$target.debootstrap.log" 2>&1 \
  || { tail -n 30 "$target.debootstrap.log" >&2; exit 1; }
rm -f "$target.debootstrap.log"
cp /etc/resolv.conf "$target/etc/resolv.conf"

echo "== the project at $(git -C "$root" rev-parse --short HEAD), with ../shared beside it"
mkdir -p "$target/work"
git clone -q --no-hardlinks "$root" "$target/work/main"
git -C "$target/work/main" checkout -q "$(git -C "$root" rev-parse HEAD)"
cp -a "$shared" "$target/work/shared"

mount -t proc proc "$target/proc" && mounted+=("$target/proc")
mount --rbind /dev "$target/dev" && mounted+=("$target/dev")
# Unmounting the chroot's /dev later must not reach the machine's own.
mount --make-rslave "$target/dev"
mount -t sysfs sys "$target/sys" && mounted+=("$target/sys")

echo "== bash scripts/test.sh, as root in the fresh root"
status=0
chroot "$target" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb \
  PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
  bash -c 'cd /work/main && bash scripts/test.sh' || status=$?

elapsed=$(($(date +%s) - start))
if [ "$status" -eq 0 ]; then
  echo "fresh-debian-check: passed in ${elapsed} s"
else
  echo "fresh-debian-check: FAILED (status $status) after ${elapsed} s"
fi
exit "$status"
