#!/usr/bin/env python3
"""Times both real programs from the outside, as a learner uses them.

Run under an X server, e.g.
    xvfb-run -a -s "-screen 0 1280x1024x24" scripts/e2e-latency.py build/stage out.json [runs]

Each run starts a program with a fresh HOME (no Documents folder), types a
learner number and OK, works a little (Peskar: an answer, an explanation;
Nolva: every page and the item list) and quits, driven by xdotool under
openbox. The programs write their input events and first paints to a trace
(TESMAL_LATENCY_TRACE) on the monotonic clock, which is the clock this
script reads too, so that every figure runs from an input event (or the
program's start) to the paint that answers it (or the program's end):

  startup_ms       start of the process -> learner-number window painted
  ok_to_splash_ms  OK (Return) in the learner-number window -> splash painted (Peskar)
  ok_to_main_ms    OK -> main window painted (Peskar: after its one-second splash)
  key_to_paint_ms  a digit typed into an answer field -> main window painted
  question_to_explanation_ms
                   click on question (1) of the page -> its explanation painted
  quit_ms          Yes in the quit question -> process ended (Peskar with 1000
                   attempt files in its working folder, every copy checked here)
  peak_kb          the whole run's peak resident memory
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

NUMBER_WINDOW = "ユーザ名"
ATTEMPT_FILES = 1000
# Inside the main window: the text of question (1).
QUESTION_ONE = ("196", "294")
# Inside the main window of Nolva: 説明見方, 解答方法, 解答練習 and 検索.
NOLVA_PRACTICE = ("366", "36")
NOLVA_BUTTONS = (("162", "36"), ("265", "36"), NOLVA_PRACTICE, ("472", "36"))
ANSWER = b"5,futuu,False\r\n4,futuu,False\r\n0,futuu,False\r\n"


def xdotool(*args, check=True):
    done = subprocess.run(["xdotool", *args], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    if check and done.returncode != 0:
        raise RuntimeError("xdotool " + " ".join(args) + " failed")
    return done.stdout.strip()


def find_window(pattern, timeout=15):
    # Not `search --sync`: a window that goes while xdotool walks the tree
    # (the splash closing) ends xdotool with an X error, so each try is
    # its own run.
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", pattern], stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, text=True).stdout.split()
        if out:
            return out[0]
        time.sleep(0.05)
    raise RuntimeError("no window named " + pattern)


def press(pattern, *args):
    window = find_window(pattern)
    xdotool("windowactivate", "--sync", window, check=False)
    time.sleep(0.2)
    xdotool(*args)


def wait_for_file(path, timeout=10):
    deadline = time.monotonic() + timeout
    while not os.path.exists(path):
        if time.monotonic() > deadline:
            raise RuntimeError(os.path.basename(path) + " was never written")
        time.sleep(0.02)


def typed_digits(trace, count):
    """Key press to the main window's next paint, for the digits just typed."""
    deadline = time.monotonic() + 10
    while len(trace.keys_to_paint("MDIForm1")) < count:
        if time.monotonic() > deadline:
            raise RuntimeError("the typed digits were never painted")
        time.sleep(0.02)
    return [ns / 1e6 for ns in trace.keys_to_paint("MDIForm1")[-count:]]


class Trace:
    def __init__(self, path):
        self.path = path

    def lines(self):
        try:
            with open(self.path, encoding="utf-8") as f:
                return [line.split() for line in f if line.strip()]
        except FileNotFoundError:
            return []

    def wait(self, kind, window, after=0, timeout=15):
        """Time of the first `kind` line of `window` later than `after`."""
        limit = time.monotonic() + timeout
        while time.monotonic() < limit:
            for line in self.lines():
                if line[0] == kind and line[-1] == window and int(line[1]) > after:
                    return int(line[1])
            time.sleep(0.005)
        raise RuntimeError(f"no {kind} of {window} in the trace")

    def keys_to_paint(self, window):
        """For each key press in `window`, the time to the window's next paint."""
        found, pressed = [], None
        for line in self.lines():
            if line[0] == "input":
                pressed = int(line[1]) if line[2] == "KeyPress" and line[3] == window else None
            elif line[0] == "paint" and line[-1] == window and pressed is not None:
                found.append(int(line[1]) - pressed)
                pressed = None
        return found

    def last_input(self, event, window, before):
        found = None
        for line in self.lines():
            if line[0] == "input" and line[2] == event and line[3] == window and int(line[1]) < before:
                found = int(line[1])
        if found is None:
            raise RuntimeError(f"no {event} in {window} before the paint")
        return found


def one_run(program, stage, work, index):
    run = os.path.join(work, f"{program}-{index}")
    home = os.path.join(run, "home")
    runtime = os.path.join(run, "runtime")
    os.makedirs(home)
    os.makedirs(runtime, mode=0o700)
    trace = Trace(os.path.join(run, "trace"))
    env = dict(os.environ, HOME=home, XDG_RUNTIME_DIR=runtime, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               TESMAL_LATENCY_TRACE=trace.path, LANG="C.UTF-8")
    env.pop("QT_QPA_PLATFORM", None)
    title = "Peskar" if program == "peskar" else "Nolva"
    figures = {}

    started = time.monotonic_ns()
    child = subprocess.Popen([os.path.join(stage, program)], env=env, stdout=subprocess.DEVNULL,
                             stderr=open(os.path.join(run, "stderr"), "w"))
    try:
        painted = trace.wait("paint", "frmUsName")
        figures["startup_ms"] = (painted - started) / 1e6

        press(NUMBER_WINDOW, "type", "21")
        press(NUMBER_WINDOW, "key", "Return")
        main = trace.wait("paint", "MDIForm1")
        ok = trace.last_input("KeyPress", "frmUsName", main)
        figures["ok_to_main_ms"] = (main - ok) / 1e6
        if program == "peskar":
            figures["ok_to_splash_ms"] = (trace.wait("paint", "frmFirst", after=ok) - ok) / 1e6

        work_answers = os.path.join(home, "Documents", "QelSoft2", "kaitou")
        written = {}
        if program == "peskar":
            # An answer written and graded as a learner would, then a
            # thousand attempts' files for the quit to carry.
            press("^Tesmal", "type", "540")
            figures["key_to_paint_ms"] = typed_digits(trace, 3)
            press("^Tesmal", "key", "Return")
            wait_for_file(os.path.join(work_answers, "Yk252_3_0_1.dat"))
            # The first question's text opens its explanation.
            main_window = find_window("^Tesmal")
            xdotool("windowactivate", "--sync", main_window, check=False)
            time.sleep(0.2)
            xdotool("mousemove", "--window", main_window, *QUESTION_ONE, "click", "1")
            shown = trace.wait("paint", "frmRtf1")
            click = trace.last_input("MouseButtonRelease", "MDIForm1", shown)
            figures["question_to_explanation_ms"] = (shown - click) / 1e6
            for n in range(ATTEMPT_FILES):
                name = f"Yk252_3_{n % 3}_{n // 3 + 2}.dat"
                with open(os.path.join(work_answers, name), "wb") as f:
                    f.write(ANSWER)
                written[name] = ANSWER
            for name in os.listdir(work_answers):
                with open(os.path.join(work_answers, name), "rb") as f:
                    written[name] = f.read()

        if program == "nolva":
            # Each guide page, the practice page and the item list, as a
            # learner finding their way would open them.
            main_window = find_window("^Tesmal")
            for button in NOLVA_BUTTONS:
                xdotool("windowactivate", "--sync", main_window, check=False)
                xdotool("mousemove", "--window", main_window, *button, "click", "1")
                time.sleep(0.6)
                if button == NOLVA_PRACTICE:
                    # The first model answer, copied and written.
                    xdotool("type", "25")
                    figures["key_to_paint_ms"] = typed_digits(trace, 2)
                    xdotool("key", "Return")
                    wait_for_file(os.path.join(work_answers, "YK00_4_0.dat"))
            if not any(line[0] == "paint" and line[-1] in ("KenSa", "Kensa2") for line in trace.lines()):
                raise RuntimeError("the item list was never shown")

        press("^Tesmal", "key", "alt+F4")
        press(f"^{title}$", "key", "Return")
        _, status, usage = os.wait4(child.pid, 0)
        ended = time.monotonic_ns()
        status = os.waitstatus_to_exitcode(status)
        child.returncode = status
        if status != 0:
            raise RuntimeError(f"{program} ended with status {status}")
        yes = trace.last_input("KeyPress", "QMessageBox", ended)
        figures["quit_ms"] = (ended - yes) / 1e6
        figures["peak_kb"] = usage.ru_maxrss

        store = os.path.join(home, "Documents", "QelSoft2", "d21", "kaitou")
        for name, data in written.items():
            with open(os.path.join(store, name), "rb") as f:
                if f.read() != data:
                    raise RuntimeError(f"{name} was not saved as written")
            if os.path.exists(os.path.join(work_answers, name)):
                raise RuntimeError(f"{name} stayed in the working folder")
        figures["files_saved"] = len(written)
    except Exception:
        # What the screen showed, beside the trace and the program's output.
        subprocess.run(["import", "-window", "root", os.path.join(run, "screen.png")], check=False)
        with open(os.path.join(run, "windows"), "w") as f:
            subprocess.run(["xwininfo", "-root", "-tree"], stdout=f, stderr=subprocess.STDOUT, check=False)
        if child.poll() is None and shutil.which("gdb"):
            with open(os.path.join(run, "stacks"), "w") as f:
                subprocess.run(["gdb", "-p", str(child.pid), "-batch", "-ex", "thread apply all bt"], stdout=f,
                               stderr=subprocess.STDOUT, check=False)
        print(f"{program} run {index} failed; its files are in {run}", file=sys.stderr)
        raise
    finally:
        if child.returncode is None:
            child.kill()
            child.wait()
    shutil.rmtree(run, ignore_errors=True)
    return figures


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    stage, out = os.path.abspath(sys.argv[1]), sys.argv[2]
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 11
    wm = subprocess.Popen(["openbox"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1)
    results = {}
    # Left in place when a run fails, for a look at what went wrong.
    work = tempfile.mkdtemp(prefix="e2e-")
    try:
        for program in ("peskar", "nolva"):
            samples = {}
            for i in range(runs):
                for name, value in one_run(program, stage, work, i).items():
                    samples.setdefault(name, []).extend(value if isinstance(value, list) else [value])
            results[program] = samples
            print(program, {k: sorted(v)[len(v) // 2] for k, v in samples.items()}, flush=True)
    finally:
        wm.terminate()
    shutil.rmtree(work, ignore_errors=True)
    with open(out, "w") as f:
        json.dump(results, f, indent=1)


if __name__ == "__main__":
    main()
