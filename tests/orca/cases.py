"""The cases: what a user does in the program and what Orca must say
meanwhile, each on a roster of its own."""
import subprocess

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

from desktop import CaseFailed, find, gone, poll  # noqa: E402
from speech import WAIT  # noqa: E402

HEADER = b"Korvendel 1.0 data file.\r\n"
THALRIC = b"Thalric Vane,2,48213377,Guild master of the Silver Oak.\xff\r\n"
MORWEN = b"Morwen Grey,1,27719045,Healer.\xff\r\n"
ROSTER = HEADER + THALRIC + MORWEN

THALRIC_ROW = ["Thalric Vane", "Guild Member", "48213377", "Guild master of the Silver Oak"]
MORWEN_ROW = ["Morwen Grey", "Friend", "27719045", "Healer"]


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

