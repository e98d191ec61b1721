#!/usr/bin/env python3
"""Walks the running player over the accessibility bus (AT-SPI), as a screen
reader would, with a course open and its video playing, and fails on any
object a user can focus or press that has no name.

    a11y_walk.py PATH_TO_A11Y_CHILD
"""
import os
import select
import subprocess
import sys
import time

import pyatspi

# Objects a user can act on even when they cannot take the focus.
PRESSABLE_ROLES = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX,
    pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_SLIDER, pyatspi.ROLE_LIST_ITEM,
    pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_LINK,
    pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY,
}


def start(child):
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1",
               QT_QPA_PLATFORM="xcb")
    env.pop("NO_AT_BRIDGE", None)
    proc = subprocess.Popen([child], stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=env)
    deadline = time.time() + 120
    line = b""
    while time.time() < deadline:
        ready, _, _ = select.select([proc.stdout], [], [], 1)
        if ready:
            line = proc.stdout.readline()
            if line.strip() == b"READY" or not line:
                break
        if proc.poll() is not None:
            break
    if line.strip() != b"READY":
        proc.kill()
        sys.exit("the player did not come up (%r, exit %r)" % (line, proc.poll()))
    return proc


def find_app(proc, wait=20):
    pid = proc.pid
    deadline = time.time() + wait
    while time.time() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
            except Exception:
                pass
        time.sleep(0.5)
    return None


def there():
    names = []
    for app in pyatspi.Registry.getDesktop(0):
        try:
            names.append("%s(%s)" % (app.name, app.get_process_id()))
        except Exception as error:
            names.append(repr(error))
    return ", ".join(names) or "nothing"


def walk(node, path, out, depth=0):
    if depth > 60:
        return
    try:
        states = node.getState()
        role = node.getRole()
        name = node.name or ""
    except Exception:
        return
    if not states.contains(pyatspi.STATE_SHOWING):
        return
    here = path + [node.getRoleName()]
    out.append((node, role, name, states, here))
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            walk(child, here, out, depth + 1)


def actions(node):
    try:
        action = node.queryAction()
        return [action.getName(i) for i in range(action.nActions)]
    except NotImplementedError:
        return []
    except Exception:
        return []


def main():
    # A program registers once, as it starts; one that met the bus or its
    # registry still starting up stays unseen, and is started again.
    for attempt in range(4):
        proc = start(sys.argv[1])
        app = find_app(proc)
        if app is not None:
            break
        print("attempt %d: the player (%d) is not on the accessibility bus; there: %s"
              % (attempt + 1, proc.pid, there()))
        stop(proc)
    else:
        return 1
    try:
        nodes = []
        for i in range(app.childCount):
            walk(app.getChildAtIndex(i), [], nodes)
        unnamed, focusable, named = [], 0, {}
        for node, role, name, states, path in nodes:
            acts = actions(node)
            actable = (states.contains(pyatspi.STATE_FOCUSABLE) or role in PRESSABLE_ROLES
                       or any(a.lower() in ("press", "click", "activate") for a in acts))
            if os.environ.get("A11Y_DUMP"):
                print("%s%s %r %r %s" % ("*" if actable else " ", node.getRoleName(), name,
                                         node.description, acts))
            if not actable:
                continue
            focusable += states.contains(pyatspi.STATE_FOCUSABLE)
            if not name.strip():
                unnamed.append(" > ".join(path))
            else:
                named.setdefault(role, []).append(name)
        print("%d objects showing, %d focusable" % (len(nodes), focusable))
        for path in unnamed:
            print("NO NAME: " + path)
        failures = list(unnamed)

        def expect(ok, what):
            if not ok:
                failures.append(what)
                print("MISSING: " + what)

        # What a user must find by ear with the course open and playing.
        items = named.get(pyatspi.ROLE_LIST_ITEM, [])
        expect(any("Welcome" in n for n in items), "the lesson row Welcome")
        buttons = named.get(pyatspi.ROLE_PUSH_BUTTON, [])
        for label in ("Play/Pause", "Exit", "Full Screen", "Back to Courses", "Search"):
            expect(label in buttons, "the button " + label)
        sliders = [n for n, role, name, s, p in nodes if role == pyatspi.ROLE_SLIDER]
        expect(any(s.name == "Position" for s in sliders), "the seek bar named Position")
        for s in sliders:
            if s.name == "Position":
                value = s.queryValue()
                expect(value.maximumValue > 0, "the seek bar's range")
                expect("/" in (s.description or ""), "the seek bar's time as text")
        expect(focusable >= 15, "at least 15 focusable objects, found %d" % focusable)

        # A row's press action opens it, as a click does: the exam row then
        # reads as the open one.
        rows = [n for n, role, name, s, p in nodes
                if role == pyatspi.ROLE_LIST_ITEM and "Entry quiz" in name]
        expect(len(rows) == 1, "the exam row Entry quiz")
        if rows:
            action = rows[0].queryAction()
            names = [action.getName(i) for i in range(action.nActions)]
            expect("Press" in names, "the row's Press action")
            if "Press" in names:
                action.doAction(names.index("Press"))
                deadline = time.time() + 20
                while time.time() < deadline and "Now Open" not in (rows[0].description or ""):
                    time.sleep(0.2)
                expect("Now Open" in (rows[0].description or ""),
                       "the pressed row reads as open (%r)" % rows[0].description)
        if failures:
            print("FAIL: %d problems" % len(failures))
            return 1
        print("PASS")
        return 0
    finally:
        stop(proc)


def stop(proc):
    try:
        proc.stdin.close()
        proc.wait(timeout=20)
    except Exception:
        proc.kill()
        proc.wait()


if __name__ == "__main__":
    sys.exit(main())
