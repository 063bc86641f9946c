#!/usr/bin/env bash
# Kills Peskar's commits at random moments, damages the newest learner file
# (or a count file) as a power cut or a pulled stick would, then starts,
# commits and quits; prints how many committed answers were lost or written
# over, which must be 0. Usage: scripts/kill-and-damage.sh [ROUNDS] [SEED]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TESMAL_BUILD:-$root/build}"
rounds="${1:-300}"
seed="${2:-$RANDOM}"
cmake --build "$build" -j2 --target tesmal_killdamage >/dev/null
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
echo "seed: $seed"
"$build/tools/tesmal_killdamage" "$rounds" "$seed" "$work/computer"
