#!/usr/bin/env bash
# Runs every benchmark (the latencies under Xvfb, so that real paints are
# timed), drives the real programs from outside (scripts/e2e-latency.py),
# times LibreOffice, unrtf and pandoc on the same generated 10 MB
# explanation, and writes docs/performance.md with each figure beside its
# budget. The three programs are installed here for the comparison only.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$root/build/perf"
mkdir -p "$out"
cat /proc/loadavg >"$out/load-start"

cmake -S "$root" -B "$root/build" -G Ninja -DTESMAL_BENCH=ON >/dev/null
cmake --build "$root/build" -j "$(nproc)"

need=()
command -v soffice >/dev/null || need+=(libreoffice-writer-nogui)
command -v unrtf >/dev/null || need+=(unrtf)
command -v pandoc >/dev/null || need+=(pandoc)
command -v xvfb-run >/dev/null || need+=(xvfb xauth)
command -v xdotool >/dev/null || need+=(xdotool)
command -v openbox >/dev/null || need+=(openbox)
if ((${#need[@]})); then
  if [[ $(id -u) -eq 0 ]]; then
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}" >/dev/null
  else
    echo "missing: ${need[*]} (install them for the comparison)" >&2
  fi
fi

bench="$root/build/bench"
run() { # name [args...]: JSON of one benchmark program, peak memory beside it
  local name=$1; shift
  echo "== $name"
  /usr/bin/time -f '%M' -o "$out/$name.rss" "$@" --benchmark_format=json --benchmark_out="$out/$name.json" \
    --benchmark_out_format=json >/dev/null
}
export QT_QPA_PLATFORM=offscreen
run bench_editor "$bench/bench_editor"
run bench_grading "$bench/bench_grading"
run bench_rtf10 "$bench/bench_rtf" --benchmark_filter='BM_ReadRtf10MB'
run bench_rtf "$bench/bench_rtf" --benchmark_filter='-BM_ReadRtf10MB'
run bench_savework "$bench/bench_savework"
run bench_results "$bench/bench_results"
unset QT_QPA_PLATFORM
run bench_latency xvfb-run -a -s "-screen 0 1280x1024x24" "$bench/bench_latency"
run bench_itemlist xvfb-run -a -s "-screen 0 1280x1024x24" "$bench/bench_itemlist"
echo "== the real programs"
xvfb-run -a -s "-screen 0 1280x1024x24" python3 "$root/scripts/e2e-latency.py" "$root/build/stage" "$out/e2e.json" 15

# The other readers, on the very document our reader is timed on.
doc="$out/ten-mb.rtf"
"$bench/bench_latency" --write-rtf="$doc"
tools="$out/tools.txt"
: >"$tools"
timed() { # label command...: wall seconds and peak kB, or a note that it failed
  local label=$1; shift
  echo "== $label"
  if command -v "$1" >/dev/null && /usr/bin/time -f '%e %M' -o "$out/$label.time" timeout 600 "$@" >/dev/null 2>&1; then
    echo "$label $(cat "$out/$label.time")" >>"$tools"
  else
    echo "$label failed" >>"$tools"
  fi
}
lo="$out/lo"; rm -rf "$lo"; mkdir -p "$lo"
timed libreoffice soffice --headless -env:UserInstallation=file://"$lo/profile" --convert-to txt:Text --outdir "$lo" "$doc"
timed unrtf sh -c "unrtf --html '$doc' > '$out/unrtf.html'"
timed pandoc pandoc -f rtf -t plain -o "$out/pandoc.txt" "$doc"

python3 "$root/scripts/perfreport.py" "$out" "$root/docs/performance.md"
echo "written: docs/performance.md"
