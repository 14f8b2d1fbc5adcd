"""Drives the real window through the accessibility bus: finds controls by
role and name, presses them, reads and sets their texts."""
import os
import subprocess
import sys
import time

import pyatspi

APP_NAME = "Orvex"


class TestFailure(Exception):
    pass


def wait_for(what, probe, timeout=20.0, interval=0.1):
    """Polls probe until it returns something true; fails after timeout."""
    end = time.time() + timeout
    while True:
        try:
            value = probe()
        except Exception:  # a control that went away meanwhile
            value = None
        if value:
            return value
        if time.time() > end:
            raise TestFailure("timed out waiting for " + what)
        time.sleep(interval)


def application():
    def probe():
        desktop = pyatspi.Registry.getDesktop(0)
        return next((a for a in desktop if a is not None and a.name == APP_NAME), None)
    return wait_for("the program on the accessibility bus", probe, timeout=30)


def descendants(root):
    stack = [root]
    while stack:
        acc = stack.pop()
        if acc is None:
            continue
        yield acc
        for i in range(acc.childCount - 1, -1, -1):
            stack.append(acc.getChildAtIndex(i))


def find_all(root, role=None, name=None, prefix=None, description=None):
    return list(matches(root, role, name, prefix, description))


def matches(root, role=None, name=None, prefix=None, description=None):
    for acc in descendants(root):
        try:
            if role is not None and acc.getRoleName() != role:
                continue
            if name is not None and acc.name != name:
                continue
            if prefix is not None and not acc.name.startswith(prefix):
                continue
            if description is not None and acc.description != description:
                continue
        except Exception:
            continue
        yield acc


def find(root, what="", timeout=20.0, **criteria):
    return wait_for(what or str(criteria), lambda: next(matches(root, **criteria), None), timeout)


def press(acc):
    acc.queryAction().doAction(0)


def press_menu_later(name):
    """Chooses a menu item that opens a modal dialog.  The press answers
    only when the dialog closes, and a call waiting for its answer holds up
    every other call on the same bus connection, so another process makes
    it."""
    return subprocess.Popen([sys.executable, os.path.abspath(__file__), "press-menu", name])


def text(acc):
    t = acc.queryText()
    return t.getText(0, t.characterCount)


def set_text(acc, value):
    acc.queryEditableText().setTextContents(value)


def showing(acc):
    return acc.getState().contains(pyatspi.STATE_SHOWING)


def enabled(acc):
    return acc.getState().contains(pyatspi.STATE_ENABLED)


def click(acc):
    """A mouse click into the middle of the control, as the user clicks."""
    e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    subprocess.run(["xdotool", "mousemove", str(e.x + e.width // 2), str(e.y + e.height // 2), "click", "1"],
                   check=True)


if __name__ == "__main__" and sys.argv[1:2] == ["press-menu"]:
    item = next(m for m in matches(application(), role="menu item", prefix=sys.argv[2])
                if m.name.split("\t")[0] == sys.argv[2])
    try:
        press(item)
    except Exception:  # no answer while the dialog is open
        pass
