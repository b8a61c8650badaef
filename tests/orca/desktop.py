"""Korvendel on the accessibility bus: one run of the program in a
directory of its own, its windows and buttons found on the bus, keys sent
through xdotool, and a case's view of what Orca says meanwhile."""
import os
import subprocess
import time
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

from speech import WAIT  # noqa: E402

# libatspi 2.46 names its action calls deprecated and has no other for them.
warnings.filterwarnings("ignore", category=DeprecationWarning)


class CaseFailed(Exception):
    pass


def xdotool(*args):
    return subprocess.run(["xdotool", *args], check=False, capture_output=True, text=True,
                          timeout=WAIT).stdout


def children(node):
    return [node.get_child_at_index(i) for i in range(node.get_child_count())]


def find(root, role, name=None):
    for child in children(root):
        if child is None:
            continue
        if child.get_role() == role and (name is None or child.get_name() == name):
            return child
        if child.get_role() != Atspi.Role.TABLE:
            found = find(child, role, name)
            if found:
                return found
    return None


def poll(find_it, wait=WAIT):
    deadline = time.monotonic() + wait
    while time.monotonic() < deadline:
        try:
            found = find_it()
        except GLib.Error:
            found = None
        if found:
            return found
        time.sleep(0.2)
    return None


def gone(window):
    return poll(lambda: not window.get_state_set().contains(Atspi.StateType.SHOWING))


class Program:
    """One run of Korvendel in a directory of its own."""

    def __init__(self, korvendel, work, name, roster):
        self.dir = os.path.join(work, name)
        os.mkdir(self.dir)
        with open(os.path.join(self.dir, "Pelloran.dat"), "wb") as out:
            out.write(roster)
        self.output = open(os.path.join(self.dir, "korvendel.log"), "w")
        env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        self.process = subprocess.Popen([korvendel], cwd=self.dir, env=env, stdin=subprocess.DEVNULL,
                                        stdout=self.output, stderr=self.output)
        self.app = None

    def application(self):
        if self.app is None:
            desktop = Atspi.get_desktop(0)
            self.app = poll(lambda: next((a for a in children(desktop)
                                          if a and a.get_process_id() == self.process.pid), None))
            if self.app is None:
                raise CaseFailed("korvendel is not on the accessibility bus after %d s" % WAIT)
        return self.app

    def window(self, role, name):
        found = poll(lambda: next((w for w in children(self.application())
                                   if w and w.get_role() == role and w.get_name() == name
                                   and w.get_state_set().contains(Atspi.StateType.SHOWING)), None))
        if found is None:
            raise CaseFailed("no window \"%s\" showing after %d s" % (name, WAIT))
        return found

    def main_window(self):
        return self.window(Atspi.Role.FRAME, "Korvendel")

    def table(self):
        found = poll(lambda: find(self.main_window(), Atspi.Role.TABLE))
        if found is None:
            raise CaseFailed("no table in the main window")
        return found

    def press(self, window, caption):
        button = poll(lambda: find(window, Atspi.Role.PUSH_BUTTON, caption))
        if button is None:
            raise CaseFailed("no button \"%s\" in \"%s\"" % (caption, window.get_name()))
        for i in range(button.get_n_actions()):
            if button.get_action_name(i) == "Press":
                button.do_action(i)
                return
        raise CaseFailed("button \"%s\" has no Press action" % caption)

    def focus_window(self, title):
        ids = poll(lambda: xdotool("search", "--onlyvisible", "--name", "^%s$" % title).split())
        if not ids:
            raise CaseFailed("xdotool finds no window \"%s\"" % title)
        xdotool("windowactivate", "--sync", ids[0])

    def roster_file(self):
        with open(os.path.join(self.dir, "Pelloran.dat"), "rb") as data:
            return data.read()

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait(10)
        self.output.close()


class Case:
    def __init__(self, orca, program):
        self.orca = orca
        self.program = program
        self.start = orca.mark()

    def hears(self, text, after=None, what=None):
        """Waits for an utterance holding text, said after the mark given."""
        mark = self.start if after is None else after
        if self.orca.wait_for(mark, text) is None:
            said = text if isinstance(text, str) else ". ".join(text) + "."
            raise CaseFailed("Orca did not say \"%s\"%s" % (said, " (%s)" % what if what else ""))

    def mark(self):
        self.orca.quiet(self.start)
        return self.orca.mark()

    def started(self):
        """Waits until Orca has met the main window's grid."""
        self.hears("table with", what="the grid at start")

    def key(self, *keys):
        xdotool("key", "--delay", "150", *keys)

