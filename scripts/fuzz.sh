#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan + UBSan) in build-fuzz and runs
# each for SECONDS seconds (default 10) from a copy of its seeds, so that the
# seeds stay as they are. Any crash, leak or sanitizer report fails the run;
# the input that caused it is left in build-fuzz/findings/<target>/.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-10}"
build="$root/build-fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTESMAL_FUZZ=ON -DTESMAL_BENCH=OFF >/dev/null
cmake --build "$build" --target tesmal_fuzz -j "$(nproc)"

# target:seed folder[:dictionary]
targets=(
  fuzz_rtfreader:rtf:rtf.dict
  fuzz_datafiles:datafiles
  fuzz_attemptcounts:attemptcounts
  fuzz_mediaconfig:mediaconfig
  fuzz_nametable:nametable
  fuzz_itemlist:itemlist
)
export QT_QPA_PLATFORM=offscreen
failed=0
for entry in "${targets[@]}"; do
  IFS=: read -r target seeds dict <<<"$entry"
  work="$build/corpus/$target"
  findings="$build/findings/$target"
  rm -rf "$work" && mkdir -p "$work" "$findings"
  cp "$root/fuzz/corpus/$seeds"/* "$work/"
  args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536
        -artifact_prefix="$findings/" -print_final_stats=1)
  [[ -n "${dict:-}" ]] && args+=(-dict="$root/fuzz/$dict")
  echo "== $target for ${seconds}s"
  if ! "$build/fuzz/$target" "${args[@]}" "$work" >"$build/findings/$target.log" 2>&1; then
    tail -n 60 "$build/findings/$target.log"
    echo "!! $target failed; its input is in $findings"
    failed=1
  else
    grep -E '^stat::number_of_executed_units|^#[0-9]+.*DONE' "$build/findings/$target.log" | tail -n 2 || true
  fi
done
exit "$failed"
