"""What the scripts that drive the real window share: the program and its
main window, checks that keep the log on failure, menu commands by their
text, the program's dialogs by their title, the message log, screenshots
and keys."""
import os
import subprocess
import time

from atspi_driver import TestFailure, application, find, find_all, text, wait_for


class Workflow:
    def __init__(self, out_dir, title_prefix):
        self.out_dir = out_dir
        self.started = time.time()
        self.checks = []
        self.app = application()
        self.frame = find(self.app, "the main window", role="frame", prefix=title_prefix)
        self._menu_items = {}
        self._log_box = None

    def ok(self, what):
        self.checks.append(what)
        print("ok   %5.1f s  %s" % (time.time() - self.started, what), flush=True)

    def check(self, condition, what):
        if not condition:
            with open(os.path.join(self.out_dir, "fit-log.txt"), "w") as f:
                f.write(self.log())
            raise TestFailure(what)
        self.ok(what)

    def command(self, name):
        """A menu item by its text (without the key shown after a tab)."""
        if not self._menu_items:
            menu_bar = find(self.frame, "the menu bar", role="menu bar")
            for m in find_all(menu_bar, role="menu item"):
                self._menu_items.setdefault(m.name.split("\t")[0], m)
                # Undo and Redo name the command they act on after their own.
                self._menu_items.setdefault(m.name.split("\t")[0].split(" ")[0], m)
        if name not in self._menu_items:
            raise TestFailure("no menu item " + name)
        return self._menu_items[name]

    def top_window(self, role, name, timeout=20.0):
        """A window of the program (a dialog) by its title."""
        def probe():
            self.app.clear_cache()  # the children it holds may predate the dialog
            return next((w for w in (self.app.getChildAtIndex(i) for i in range(self.app.childCount))
                         if w is not None and w.getRoleName() == role and w.name == name), None)
        return wait_for(name, probe, timeout)

    def log(self):
        """The information pane's message log."""
        if self._log_box is None:
            pane = find(self.frame, "the information pane", role="frame", name="InfoPane")
            boxes = find_all(pane, role="text")
            self._log_box = boxes[1] if len(boxes) > 1 else boxes[0]
        return text(self._log_box)

    def shot(self, name):
        subprocess.run(["import", "-window", "root", os.path.join(self.out_dir, name)], check=True)

    def done(self):
        print("%d checks passed in %.0f s" % (len(self.checks), time.time() - self.started))


def key(*keys):
    subprocess.run(["xdotool", "key", "--delay", "60"] + list(keys), check=True)
