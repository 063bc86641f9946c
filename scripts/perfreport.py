#!/usr/bin/env python3
"""Writes docs/performance.md from the JSON of scripts/perf.sh."""
import datetime
import json
import os
import platform
import sys

out, target = sys.argv[1], sys.argv[2]
UNIT = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}


def load(name):
    path = os.path.join(out, name + ".json")
    if not os.path.exists(path):
        return None
    with open(path) as f:
        return json.load(f)


def find(name, bench, want="median"):
    """The benchmark's entry: the median aggregate when there is one."""
    data = load(name)
    if not data:
        return None
    rows = [b for b in data["benchmarks"] if b["name"].startswith(bench) and not b.get("error_occurred")]
    for b in rows:
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") == want:
            return b
    plain = [b for b in rows if b.get("run_type") != "aggregate"]
    return plain[0] if plain else None


def ms(b, key="real_time"):
    return b[key] * UNIT[b["time_unit"]]


def rss(name):
    try:
        with open(os.path.join(out, name + ".rss")) as f:
            return int(f.read().split()[-1]) / 1024.0
    except (OSError, ValueError, IndexError):
        return None


def fmt(v, unit="ms"):
    if v is None:
        return "not measured"
    if unit == "us":
        return f"{v * 1000:.2f} µs"
    if unit == "MB":
        return f"{v:.0f} MB"
    return f"{v:.3g} ms" if v < 100 else f"{v:.0f} ms"


rows = []


def add(work, name, bench, budget, limit, unit="ms", how=""):
    b = find(name, bench)
    if not b:
        rows.append((work, "not measured", "", budget, "—", how))
        return
    verdict = "within" if ms(b) <= limit else ("within (CPU)" if ms(b, "cpu_time") <= limit else "**over**")
    rows.append((work, fmt(ms(b), unit), fmt(ms(b, "cpu_time"), unit), budget, verdict, how))


add("one editing operation + LayoutAnswer + DrawAnswer, 50 symbols", "bench_editor", "BM_InsertSymbolOnFullAnswer",
    "0.5 ms", 0.5, "ms", "median of 5 repetitions")
add("grading against 10 keys of 50 cells", "bench_grading", "BM_GradeAgainstTenKeys", "5 µs", 0.005, "us",
    "median of 5 repetitions")
add("10 MB CP932 RTF → QTextDocument", "bench_rtf10", "BM_ReadRtf10MB", "500 ms", 500, "ms", "mean of 3")
peak = rss("bench_rtf10")
rows.append(("peak memory of that read (whole benchmark process)", fmt(peak, "MB"), "", "150 MB",
             "—" if peak is None else ("within" if peak <= 150 else "**over**"), "max RSS"))
build = find("bench_itemlist", "BM_BuildList")
search = find("bench_itemlist", "BM_SearchToTheEnd")
if build and search:
    total = ms(build) + ms(search)
    rows.append(("building the item list from 3001 documents + a search to the end", fmt(total),
                 fmt(ms(build, "cpu_time") + ms(search, "cpu_time")), "100 ms",
                 "within" if total <= 100 else "**over**", "build + search"))
add("item list windows: built, shown, typed, searched", "bench_itemlist", "BM_WindowsBuildAndSearch", "100 ms", 100)
add("SaveLearnerWork with 1000 attempt files, every copy read back", "bench_savework", "BM_SaveLearnerWork",
    "1 s", 1000, "ms", "median of 3 × 5")
whole = find("bench_results", "BM_ClassOverview/30/")
if whole:
    add("teacher's overview: 1,200 gathered stores (40 learners on 30 computers), 24 000 attempt files, read, graded, "
        "table painted", "bench_results", "BM_ClassOverview/30/", "1 s", 1000, "ms", "median of 3 × 3")
    per_store = []
    for computers in (7, 15, 30):
        b = find("bench_results", f"BM_ClassOverview/{computers}/")
        if b:
            per_store.append(ms(b, "cpu_time") / (computers * 40))
    if len(per_store) == 3:
        spread = max(per_store) / min(per_store)
        rows.append(("the same at 280 / 600 / 1,200 stores, CPU time per store",
                     " / ".join(f"{v:.2f} ms" for v in per_store), "", "linear (spread ≤ 1.5×)",
                     "within" if spread <= 1.5 else "**over**", f"largest over smallest: {spread:.2f}×"))
small = find("bench_rtf", "BM_LayOutRtfTable/5000")
large = find("bench_rtf", "BM_LayOutRtfTable/20000")
if small and large:
    ratio = ms(large, "cpu_time") / ms(small, "cpu_time")
    rows.append(("table of 20 000 rows against one of 5 000 (laid out)", f"{ratio:.1f}×", "", "≤ 5×",
                 "within" if ratio <= 5 else "**over**", "CPU time ratio"))

lat = []


def latency(work, bench, budget, limit, how, program="bench_latency"):
    b = find(program, bench)
    if not b or "median_ms" not in b:
        lat.append((work, "not measured", "", budget, "—", how))
        return
    med = b["median_ms"]
    lat.append((work, fmt(med), fmt(b.get("p90_ms")), budget, "within" if med <= limit else "**over**",
                how + f", {int(b.get('runs', 0))} runs"))


latency("key press in an answer field → symbol painted", "BM_KeyPressToSymbolPainted", "16 ms", 16,
        "QKeyEvent to the canvas widget's next paint event")
latency("explanation opened → window painted, course document (外角.rtf)", "BM_ShowExplanationToPainted/course",
        "50 ms", 50, "ShowExplanation to the first paint inside frmRtf1")
latency("explanation opened → window painted, 10 MB document", "BM_ShowExplanationToPainted/ten_mb", "300 ms", 300,
        "ShowExplanation to the first paint inside frmRtf1")
latency("Enter in the item search over 3001 documents → hit shown", "BM_WindowsEnterToHitPainted", "50 ms", 50,
        "Enter in Text1 to the first paint of List1 with the hit selected", "bench_itemlist")
latency("\"Ｐ１\" → problem page painted with restored answers", "BM_PageButtonToAnswersPainted", "50 ms", 50,
        "click on the page button to the paint of each answer field showing its restored answer")

# The real programs, driven from outside by scripts/e2e-latency.py.
e2e = load("e2e") or {}
real = []


def median(values):
    return sorted(values)[len(values) // 2] if values else None


def p90(values):
    return sorted(values)[len(values) * 9 // 10] if values else None


def e2e_row(action, program, key, budget, limit, how):
    values = e2e.get(program, {}).get(key, [])
    med = median(values)
    if med is None:
        real.append((action, program.capitalize(), "not measured", "", budget, "—", how))
        return
    verdict = "—" if limit is None else ("within" if med <= limit else "**over**")
    real.append((action, program.capitalize(), fmt(med), fmt(p90(values)), budget, verdict,
                 how + f", {len(values)} runs"))


for program in ("peskar", "nolva"):
    e2e_row("start of the process → learner-number window painted", program, "startup_ms", "150 ms", 150,
            "exec to the window's first paint")
e2e_row("OK in the learner-number window → main window painted", "nolva", "ok_to_main_ms", "150 ms", 150,
        "Return in the window to the main window's first paint")
e2e_row("OK in the learner-number window → splash painted", "peskar", "ok_to_splash_ms", "150 ms", 150,
        "Return in the window to the splash's first paint")
e2e_row("OK in the learner-number window → main window painted", "peskar", "ok_to_main_ms",
        "1 s splash + 150 ms", 1150, "the splash stays one second by design (a coarse timer: up to 5 % early)")
for program in ("peskar", "nolva"):
    e2e_row("a digit typed into an answer field → main window painted", program, "key_to_paint_ms", "16 ms", 16,
            "X key press to the window's next paint")
e2e_row("click on question (1) → its explanation painted", "peskar", "question_to_explanation_ms", "50 ms", 50,
        "mouse release on the page to the first paint of frmRtf1")
e2e_row("quit with 1000 attempt files → program ended, copies verified", "peskar", "quit_ms", "1 s", 1000,
        "Return on はい to the end of the process; the driver then compares every copy")
e2e_row("quit → program ended", "nolva", "quit_ms", "1 s", 1000, "Return on はい to the end of the process")
for program in ("peskar", "nolva"):
    values = [kb / 1024.0 for kb in e2e.get(program, {}).get("peak_kb", [])]
    top = max(values) if values else None
    real.append(("peak memory of a whole learner's run", program.capitalize(), fmt(top, "MB"), "", "100 MB",
                 "—" if top is None else ("within" if top <= 100 else "**over**"),
                 "largest max RSS of the runs above" if values else ""))

ours = find("bench_rtf10", "BM_ReadRtf10MB")
ours_s = ms(ours) / 1000 if ours else None
tools = []
try:
    with open(os.path.join(out, "tools.txt")) as f:
        for line in f:
            parts = line.split()
            if len(parts) == 3:
                tools.append((parts[0], float(parts[1]), int(parts[2]) / 1024.0))
            elif parts:
                tools.append((parts[0], None, None))
except OSError:
    pass
size = os.path.getsize(os.path.join(out, "ten-mb.rtf")) / (1024 * 1024) if os.path.exists(
    os.path.join(out, "ten-mb.rtf")) else 0
loadavg = os.getloadavg()
try:
    with open(os.path.join(out, "load-start")) as f:
        at_start = " / ".join(f.read().split()[:3])
except OSError:
    at_start = "not recorded"

lines = ["# Performance", "",
         f"Measured by `bash scripts/perf.sh` on {datetime.datetime.utcnow():%Y-%m-%d %H:%M} UTC, "
         f"{platform.machine()}, {os.cpu_count()} cores. Load average at the start of the run: {at_start}; at its end: "
         f"{loadavg[0]:.1f} / {loadavg[1]:.1f} / {loadavg[2]:.1f}.", "",
         "Wall times grow with whatever else the machine is doing; the CPU time of the measuring process is "
         "given beside them, and a budget met in CPU time but not in wall time says so.", "",
         "## Budgets", "", "| Work | Wall | CPU | Budget | | How |", "|---|---|---|---|---|---|"]
for r in rows:
    lines.append("| " + " | ".join(str(x) for x in r) + " |")
lines += ["", "## What a learner feels", "",
          "From the input event to the first paint of the widget that shows the result, on the real windows inside "
          "one benchmark process under Xvfb.", "",
          "| Action | Median | 90th percentile | Budget | | How |", "|---|---|---|---|---|---|"]
for r in lat:
    lines.append("| " + " | ".join(str(x) for x in r) + " |")
lines += ["", "## The real programs, from outside", "",
          "`scripts/e2e-latency.py` starts each program with a fresh HOME under Xvfb and openbox and drives it with "
          "xdotool: the learner number 21, OK; in Peskar the answer 540 typed, written and graded, question (1)'s "
          "explanation opened and 1000 attempt files in the working folder; in Nolva both guide pages, the "
          "practice page with its first model answer typed and written, and the item list; then the quit. The programs write "
          "their input events and first paints to a trace (`TESMAL_LATENCY_TRACE`) on the monotonic clock that "
          "the driver reads too.", "",
          "| Action | Program | Median | 90th percentile | Budget | | How |", "|---|---|---|---|---|---|---|"]
for r in real:
    lines.append("| " + " | ".join(str(x) for x in r) + " |")
lines += ["", f"## The 10 MB explanation beside other readers ({size:.1f} MB, the same file, the same run)", "",
          "| Reader | Wall | Peak memory | Ratio to ours |", "|---|---|---|---|",
          f"| ours (RTF → QTextDocument) | {fmt(ms(ours)) if ours else 'not measured'} | "
          f"{fmt(peak, 'MB') if peak else ''} | 1 |"]
for name, wall, mem in tools:
    label = {"libreoffice": "LibreOffice `--convert-to txt`", "unrtf": "`unrtf --html`",
             "pandoc": "pandoc `-f rtf -t plain`"}.get(name, name)
    if wall is None:
        lines.append(f"| {label} | failed or not installed | | |")
    else:
        ratio = f"{wall / ours_s:.0f}×" if ours_s else ""
        lines.append(f"| {label} | {wall:.1f} s | {mem:.0f} MB | {ratio} |")
lines += ["", "Their times include starting the program; ours is the read alone inside a running program.", ""]
with open(target, "w") as f:
    f.write("\n".join(lines))
