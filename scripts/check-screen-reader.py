#!/usr/bin/python3
"""What a screen reader hears of both real programs, read over AT-SPI.

Run inside a session bus under an X server, with Debian's python3 (its
pyatspi module is not on other pythons' path):
    xvfb-run -a -s "-screen 0 1366x768x24" dbus-run-session -- \\
        /usr/bin/python3 scripts/check-screen-reader.py build/stage

Each program starts with a fresh HOME and is driven by keys only (xdotool).
The accessibility tree of every window is printed as a screen reader would
read it, one node a line: role, "name", [description], the text it holds,
and whether it is focusable. Then it checks:

  - every answer field is named and holds, as text, what was typed, also
    after an edit; its caret offset follows; typing is announced with the
    text and caret events a screen reader listens for; a graded field says
    正解;
  - no focusable node that shows is without a name;
  - no menu without a name is in the menu bar.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import GLib

NUMBER_WINDOW = "ユーザ名"
FAILURES = []


def fail(message):
    FAILURES.append(message)
    print("FAIL " + message, flush=True)


def xdotool(*args):
    subprocess.run(["xdotool", *args], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def find_window(pattern, timeout=20):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", pattern], stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, text=True).stdout.split()
        if out:
            return out[0]
        time.sleep(0.1)
    raise RuntimeError("no window named " + pattern)


def activate(pattern):
    window = find_window(pattern)
    xdotool("windowactivate", "--sync", window)
    time.sleep(0.4)
    return window


def keys(*names):
    for name in names:
        xdotool("key", "--clearmodifiers", name)
        time.sleep(0.15)


def type_text(text):
    xdotool("type", "--delay", "80", text)
    time.sleep(0.3)


def start(program, stage, work):
    home = os.path.join(work, program, "home")
    run = os.path.join(work, program, "run")
    os.makedirs(home)
    os.makedirs(run, mode=0o700)
    env = dict(os.environ, HOME=home, XDG_RUNTIME_DIR=run, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1", QT_QPA_PLATFORM="xcb")
    log = open(os.path.join(work, program + ".log"), "w")
    proc = subprocess.Popen([os.path.join(stage, program)], env=env, stdout=log, stderr=subprocess.STDOUT)
    RUNNING.append(proc)
    return proc


def application(pid, timeout=20):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
            except Exception:
                pass
        time.sleep(0.2)
    raise RuntimeError("the program never joined the accessibility bus")


def states(node):
    try:
        return node.getState()
    except Exception:
        return None


def showing(node):
    s = states(node)
    return s is not None and s.contains(pyatspi.STATE_SHOWING)


def focusable(node):
    s = states(node)
    return s is not None and s.contains(pyatspi.STATE_FOCUSABLE)


def text_of(node):
    try:
        t = node.queryText()
    except NotImplementedError:
        return None
    except Exception:
        return None
    return t.getText(0, -1)


def caret_of(node):
    try:
        return node.queryText().caretOffset
    except Exception:
        return None


def walk(node, depth=0):
    yield node, depth
    try:
        children = list(node)
    except Exception:
        children = []
    for child in children:
        if child is not None:
            yield from walk(child, depth + 1)


def describe(node):
    parts = [node.getRoleName(), '"%s"' % node.name]
    if node.description:
        parts.append("[%s]" % node.description)
    text = text_of(node)
    if text and text != node.name:
        parts.append("text=%r" % text)
    if focusable(node):
        parts.append("focusable")
    return " ".join(parts)


def dump(app, title):
    print("--- %s: what a screen reader finds" % title)
    for node, depth in walk(app):
        if depth == 0 or showing(node):
            print("  " * depth + describe(node))
    sys.stdout.flush()


def check_names(app, title):
    for node, _ in walk(app):
        if not showing(node):
            continue
        if focusable(node) and not node.name.strip():
            fail("%s: a focusable %s has no name" % (title, node.getRoleName()))
        if node.getRoleName() == "menu" and not node.name.strip():
            fail("%s: a menu without a name is exposed" % title)


def field(app, name):
    for node, _ in walk(app):
        if node.name == name and showing(node):
            return node
    return None


def settled_field(app, name, ready):
    """The field once `ready(node)` holds, or as it is after five seconds:
    the tree answers over the bus while the program draws."""
    deadline = time.monotonic() + 5
    while True:
        node = field(app, name)
        if (node is not None and ready(node)) or time.monotonic() > deadline:
            return node
        time.sleep(0.2)


def expect_text(app, name, expected, what):
    node = settled_field(app, name, lambda n: text_of(n) == expected)
    if node is None or text_of(node) != expected:
        fail("%s: field %s holds %r, not %r" % (what, name, text_of(node) if node else None, expected))
    return node


def expect_description(app, name, expected, what):
    node = settled_field(app, name, lambda n: n.description == expected)
    if node is None or node.description != expected:
        fail("%s: field %s says [%s], not [%s]" % (what, name, node.description if node else None, expected))


def focused(node):
    s = states(node)
    return s is not None and s.contains(pyatspi.STATE_FOCUSED)


def expect_focus(app, name, what):
    node = settled_field(app, name, focused)
    if node is None or not focused(node):
        fail("%s: the keyboard is not in %s" % (what, name))


def listen(*kinds):
    """The events of `kinds` as a screen reader is told them, kept as
    (kind, name of the node) while the main loop runs."""
    heard = []

    def hear(event):
        try:
            heard.append((event.type, event.source.name))
        except Exception:
            pass

    for kind in kinds:
        pyatspi.Registry.registerEventListener(hear, kind)
    return heard


def heard_from(heard, kind, name, timeout=3):
    context = GLib.MainContext.default()
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        while context.pending():
            context.iteration(False)
        if any(k.startswith(kind) and n == name for k, n in heard):
            return True
        time.sleep(0.05)
    return False


def learner_number(app, number):
    activate(NUMBER_WINDOW)
    dump(app, "learner-number window")
    check_names(app, "learner-number window")
    box = [n for n, _ in walk(app) if showing(n) and n.getRoleName() in ("text", "entry", "password text")]
    if not box or "番号" not in box[0].name:
        fail("the learner-number box is not named by its prompt")
    type_text(number)
    keys("Return")


RUNNING = []


def end(proc, title):
    try:
        proc.wait(timeout=20)
    except subprocess.TimeoutExpired:
        proc.kill()
        fail(title + " did not end")


def peskar(stage, work):
    proc = start("peskar", stage, work)
    app = application(proc.pid)
    learner_number(app, "a11y1")
    activate("Tesmal")
    time.sleep(1.5)

    q1, q21, q22 = "(1) の答え", "(2)① ∠x の答え", "(2)② の答え"
    heard = listen("object:text-changed:insert", "object:text-caret-moved")
    type_text("541")
    for kind in ("object:text-changed:insert", "object:text-caret-moved"):
        if not heard_from(heard, kind, q1):
            fail("no %s was heard from %s while typing" % (kind, q1))
    keys("BackSpace")
    expect_text(app, q1, "54", "after an edit")
    type_text("0")
    node = expect_text(app, q1, "540", "typed")
    if node is not None and caret_of(node) != 3:
        fail("the caret of %s stands at %s, not 3" % (q1, caret_of(node)))
    keys("Return")
    expect_description(app, q1, "正解", "graded")

    # Writing moves on to the next field; Shift+Tab goes back and Tab on.
    expect_focus(app, q21, "after writing")
    keys("shift+Tab")
    expect_focus(app, q1, "Shift+Tab")
    keys("Tab")
    expect_focus(app, q21, "Tab")
    # The angle by our Ctrl key.
    for part in ("A", "B", "D", "E", "F"):
        keys("ctrl+a")
        type_text(part + ("+" if part != "F" else ""))
    expect_text(app, q21, "∠A+∠B+∠D+∠E+∠F", "typed with Ctrl+A")
    keys("Return")
    expect_description(app, q21, "正解", "graded")
    expect_focus(app, q22, "after writing")
    type_text("180")
    expect_text(app, q22, "180", "typed")
    keys("Return")
    time.sleep(2.5)
    # The all-correct notice answers with Return.
    keys("Return")
    expect_description(app, q22, "正解", "graded")

    dump(app, "Peskar")
    check_names(app, "Peskar")
    for name in (q1, q21, q22):
        node = field(app, name)
        if node is None:
            fail("no answer field named " + name)
        elif node.getRoleName() not in ("entry", "text"):
            fail("%s is a %s, not a text" % (name, node.getRoleName()))

    activate("Tesmal")
    keys("ctrl+q")
    time.sleep(1)
    keys("Return")
    end(proc, "Peskar")


def nolva(stage, work):
    proc = start("nolva", stage, work)
    app = application(proc.pid)
    learner_number(app, "a11y2")
    activate("Tesmal")
    time.sleep(1.5)
    # At the first start on a small screen an explanation says how to see
    # more of the page; the window manager's key closes it.
    try:
        activate("説明")
        keys("alt+F4")
    except RuntimeError:
        pass
    activate("Tesmal")
    keys("ctrl+4")
    time.sleep(1.5)
    learner = "練習の答え（見本を写して書く）"
    model = "見本の答え"
    node = field(app, model)
    shown = text_of(node) if node else None
    if not shown:
        fail("Nolva's model field says nothing")
    dump(app, "Nolva practice page")
    check_names(app, "Nolva")
    type_text("12")
    expect_text(app, learner, "12", "typed in Nolva")
    keys("Return")
    time.sleep(1)
    node = field(app, learner)
    if node is None or node.description not in ("正解", "不正解"):
        fail("Nolva's graded field says [%s]" % (node.description if node else None))
    activate("Tesmal")
    keys("ctrl+q")
    time.sleep(1)
    keys("Return")
    end(proc, "Nolva")


def main():
    stage = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/stage")
    work = tempfile.mkdtemp(prefix="tesmal-a11y-")
    wm = subprocess.Popen(["openbox"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1)
    try:
        for run in (peskar, nolva):
            try:
                run(stage, work)
            except RuntimeError as error:
                fail("%s: %s" % (run.__name__, error))
                for name in ("peskar.log", "nolva.log"):
                    path = os.path.join(work, name)
                    if os.path.exists(path):
                        print(open(path).read())
    finally:
        for proc in RUNNING:
            if proc.poll() is None:
                proc.kill()
        wm.terminate()
        shutil.rmtree(work, ignore_errors=True)
    print("%d failures" % len(FAILURES))
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
