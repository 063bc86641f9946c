#!/usr/bin/env bash
# Sets up the machine if needed and builds everything into build/.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/setup.sh"
werror=ON
cmake -S "$root" -B "$root/build" -G Ninja -DTESMAL_WERROR="$werror" >/dev/null
cmake --build "$root/build" -j "$(nproc)"
