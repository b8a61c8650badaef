#!/usr/bin/python3
"""Drives Korvendel as a blind user does, with Orca listening, and checks
what Orca says. Orca runs once, with speech off and its debug log on a
pseudo-terminal (so that each line arrives as it is written); every
utterance is logged there as SPEECH OUTPUT. The program is started afresh
for each case, in a directory of its own with a small roster. Keys go
through xdotool; the push buttons, which take no keyboard focus,
are pressed through their action on the accessibility bus, as a screen
reader's review mode presses them.

Usage: listen.py KORVENDEL WORK_DIR, inside a private D-Bus session on a
virtual X screen (run.sh). Prints what Orca said in each case; on a failure,
the case, what was expected and everything heard in it. Exits non-zero when
any case failed.
"""
import json
import os
import pty
import re
import signal
import subprocess
import sys
import threading
import time
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

# libatspi 2.46 names its action calls deprecated and has no other for them.
warnings.filterwarnings("ignore", category=DeprecationWarning)

WAIT = 20.0  # seconds any one utterance or window may take
ORCA_START = 90.0  # seconds Orca may take to start

HEADER = b"Korvendel 1.0 data file.\r\n"
THALRIC = b"Thalric Vane,2,48213377,Guild master of the Silver Oak.\xff\r\n"
MORWEN = b"Morwen Grey,1,27719045,Healer.\xff\r\n"
ROSTER = HEADER + THALRIC + MORWEN

THALRIC_ROW = ["Thalric Vane", "Guild Member", "48213377", "Guild master of the Silver Oak"]
MORWEN_ROW = ["Morwen Grey", "Friend", "27719045", "Healer"]


class CaseFailed(Exception):
    pass


class Orca:
    """Orca on the session's bus, its utterances as they are logged."""

    # The utterance, then the voice it would be spoken in.
    SPEECH = re.compile(r"^\d\d:\d\d:\d\d\.\d+ - SPEECH OUTPUT: '(.*?)'(\s*\{.*\})?\s*$")

    def __init__(self, work):
        prefs = os.path.join(work, "orca-prefs")
        os.mkdir(prefs)
        # Speech on would start a speech server, which may wait for good on
        # a machine with no sound device; the log has every utterance anyway.
        general = {"enableSpeech": False, "enableBraille": False}
        profile = dict(general, profile=["Default", "default"])
        with open(os.path.join(prefs, "user-settings.conf"), "w") as out:
            json.dump({"general": general, "profiles": {"default": profile}, "pronunciations": {},
                       "keybindings": {}}, out)
        self.lines = []
        self.said = []
        self.changed = threading.Condition()
        self.log = open(os.path.join(work, "orca.log"), "w", encoding="utf-8", errors="replace")
        # Orca writes its debug file line by line only to a terminal. The
        # terminal's other end stays open here: once closed, it cannot be
        # opened again.
        master, self.terminal = pty.openpty()
        self.process = subprocess.Popen(["orca", "-u", prefs, "--debug-file=" + os.ttyname(self.terminal)],
                                        stdin=subprocess.DEVNULL, stdout=self.log, stderr=self.log)
        threading.Thread(target=self._read, args=(master,), daemon=True).start()

    def _read(self, master):
        pending = b""
        while True:
            try:
                chunk = os.read(master, 65536)
            except OSError:
                chunk = b""
            if not chunk:
                return
            pending += chunk
            *whole, pending = pending.split(b"\n")
            with self.changed:
                for raw in whole:
                    line = raw.decode("utf-8", "replace").rstrip("\r")
                    self.log.write(line + "\n")
                    self.lines.append(line)
                    match = self.SPEECH.match(line)
                    if match:
                        self.said.append(match.group(1))
                self.log.flush()
                self.changed.notify_all()

    def wait_started(self):
        deadline = time.monotonic() + ORCA_START
        with self.changed:
            while not any("ORCA: Startup complete" in line for line in self.lines):
                if self.process.poll() is not None or time.monotonic() > deadline:
                    return False
                self.changed.wait(0.5)
        return True

    def mark(self):
        with self.changed:
            return len(self.said)

    def since(self, mark):
        with self.changed:
            return list(self.said[mark:])

    def wait_for(self, mark, text, wait=WAIT):
        """The index of the first utterance from mark on that holds text, or
        for a list of texts, of the first of consecutive utterances that are
        those texts (Orca says a row cell by cell)."""
        deadline = time.monotonic() + wait
        with self.changed:
            while True:
                for i in range(mark, len(self.said)):
                    if isinstance(text, str):
                        if text in self.said[i]:
                            return i
                    elif [s.rstrip(". ") for s in self.said[i:i + len(text)]] == text:
                        return i
                if time.monotonic() > deadline:
                    return None
                self.changed.wait(0.2)

    def quiet(self, mark, seconds=1.0):
        """Waits until nothing new has been said for a while (bounded)."""
        deadline = time.monotonic() + WAIT
        last = self.mark()
        still = time.monotonic()
        while time.monotonic() < deadline:
            time.sleep(0.1)
            now = self.mark()
            if now != last:
                last, still = now, time.monotonic()
            elif time.monotonic() - still >= seconds:
                return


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


def at_start(case):
    """The current cell is read when the main window first shows."""
    case.hears(THALRIC_ROW, what="the current cell, row 1, at start")


def after_editor_closes(case):
    p = case.program
    case.started()
    mark = case.mark()
    p.press(p.main_window(), "New")
    case.hears("New Character", after=mark)
    mark = case.mark()
    p.press(p.window(Atspi.Role.DIALOG, "New Character"), "Close")
    case.hears(THALRIC_ROW, after=mark, what="the current cell when the editor closes")


def after_about_closes(case):
    p = case.program
    case.started()
    p.focus_window("Korvendel")
    mark = case.mark()
    case.key("alt+h", "Return")
    about = p.window(Atspi.Role.DIALOG, "About")
    case.hears("This Program was designed to keep record", after=mark, what="the about window's text")
    mark = case.mark()
    p.press(about, "Close")
    case.hears(THALRIC_ROW, after=mark, what="the current cell when the about window closes")


def arrow_key(case):
    p = case.program
    case.started()
    p.focus_window("Korvendel")
    mark = case.mark()
    case.key("Down")
    case.hears(MORWEN_ROW, after=mark, what="the row after Down")


def tab_into_grid(case):
    p = case.program
    case.started()
    p.focus_window("Korvendel")
    mark = case.mark()
    case.key("shift+Tab")
    case.hears("Description", after=mark)
    mark = case.mark()
    case.key("Tab")
    case.hears("Thalric Vane", after=mark, what="the current cell on Tab into the grid")


def delete(case):
    p = case.program
    case.started()
    mark = case.mark()
    p.press(p.main_window(), "Delete")
    # The row stays the same, so Orca reads the current cell alone.
    case.hears("Morwen Grey", after=mark, what="the cell now current after Delete")


def open_new_character(case):
    """New in the main window; the editor opens with its name field read."""
    p = case.program
    mark = case.mark()
    p.press(p.main_window(), "New")
    p.window(Atspi.Role.DIALOG, "New Character")
    p.focus_window("New Character")
    case.hears("Player Name", after=mark)


def save_new(case):
    """A record added in the editor is read when the focus is back."""
    p = case.program
    case.started()
    open_new_character(case)
    case.key(*"S e r space B r y n".split())
    mark = case.mark()
    p.press(p.window(Atspi.Role.DIALOG, "New Character"), "Save")
    case.hears(THALRIC_ROW, after=mark, what="the current cell when the editor closes")
    case.hears("Saved: Ser Bryn. Enemy. none.", after=mark, what="the row added by Save")


def category(case):
    """The Category list is named by its label and read with its value."""
    p = case.program
    case.started()
    open_new_character(case)
    mark = case.mark()
    case.key("Tab", "Tab")
    case.hears(["Category: combo box", "Enemy"], after=mark, what="the Category list's name and value")
    names = [n.get_name() for n in [find(p.window(Atspi.Role.DIALOG, "New Character"), Atspi.Role.COMBO_BOX)] if n]
    if names != ["Category:"]:
        raise CaseFailed("the Category list is named %s on the bus" % names)
    mark = case.mark()
    case.key("Down")
    case.hears("Friend", after=mark, what="the Category list's new value on Down")
    mark = case.mark()
    case.key("Down")
    case.hears("Guild Member", after=mark, what="the Category list's new value on a second Down")
    mark = case.mark()
    case.key("Up")
    case.hears("Friend", after=mark, what="the Category list's new value on Up")


def gone(window):
    return poll(lambda: not window.get_state_set().contains(Atspi.StateType.SHOWING))


def buttons(case):
    """The buttons that take no keyboard focus press through the bus."""
    p = case.program
    case.started()
    p.press(p.main_window(), "Edit")
    editor = p.window(Atspi.Role.DIALOG, "Edit Character")
    if p.main_window().get_state_set().contains(Atspi.StateType.SENSITIVE):
        raise CaseFailed("the main window stays enabled while the editor is open")
    p.press(editor, "Close")
    if not gone(editor):
        raise CaseFailed("the editor's Close, pressed through the bus, left it open")
    if not poll(lambda: p.main_window().get_state_set().contains(Atspi.StateType.SENSITIVE)):
        raise CaseFailed("the main window stays disabled after the editor's Close")
    p.press(p.main_window(), "Edit")
    editor = p.window(Atspi.Role.DIALOG, "Edit Character")
    p.press(editor, "Save")
    if not gone(editor):
        raise CaseFailed("the editor's Save, pressed through the bus, left it open")
    p.press(p.main_window(), "Close")
    try:
        p.process.wait(WAIT)
    except subprocess.TimeoutExpired:
        raise CaseFailed("the main window's Close, pressed through the bus, did not end the program")
    if p.roster_file() != ROSTER:
        raise CaseFailed("the roster saved at Close reads %r" % p.roster_file())


def empty_roster(case):
    case.hears("No players", what="that the roster holds no players")


CASES = [
    ("at start", ROSTER, at_start),
    ("after the editor closes", ROSTER, after_editor_closes),
    ("the about window", ROSTER, after_about_closes),
    ("arrow key", ROSTER, arrow_key),
    ("tab into the grid", ROSTER, tab_into_grid),
    ("delete", ROSTER, delete),
    ("save", ROSTER, save_new),
    ("category", ROSTER, category),
    ("buttons", ROSTER, buttons),
    ("empty roster", HEADER, empty_roster),
]


def main():
    korvendel, work = sys.argv[1], sys.argv[2]
    Atspi.set_timeout(5000, 15000)
    subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], stdin=subprocess.DEVNULL,
                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    openbox = subprocess.Popen(["openbox"], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    orca = Orca(work)
    failed = []
    try:
        if not orca.wait_started():
            print("listen: FAILED: Orca did not start in %d s; its log:" % ORCA_START)
            print("\n".join(orca.lines[-40:]))
            return 1
        only = os.environ.get("KORVENDEL_ORCA_CASES")
        for index, (name, roster, run) in enumerate(CASES):
            if only and name not in only.split(","):
                continue
            program = Program(korvendel, work, "case%d" % index, roster)
            case = Case(orca, program)
            error = None
            try:
                run(case)
                case.mark()
            except CaseFailed as failure:
                error = str(failure)
            except GLib.Error as failure:
                error = "the accessibility bus failed: %s" % failure
            finally:
                program.stop()
            heard = orca.since(case.start)
            print("%s: %s" % (name, "FAILED: " + error if error else "passed"), flush=True)
            for utterance in heard:
                print("    SPEECH OUTPUT: '%s'" % utterance, flush=True)
            if error:
                failed.append(name)
    finally:
        orca.process.send_signal(signal.SIGTERM)
        try:
            orca.process.wait(10)
        except subprocess.TimeoutExpired:
            orca.process.kill()
        openbox.terminate()
    if failed:
        print("listen: FAILED: %s" % ", ".join(failed))
        return 1
    return 0


sys.exit(main())
