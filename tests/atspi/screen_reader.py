#!/usr/bin/python3
"""Reads Korvendel as a screen reader does, through the AT-SPI bus: finds the
main window, its table and the cells' texts, opens the editor with the New
button, finds its fields by their names, types a record into them, saves it
and reads it back from the table. Prints the walk of both windows.

It also moves the grid's current cell with a key press (xdotool) and waits
to hear the cell it moved to get the focus.

Usage: screen_reader.py WALK_FILE. Exits non-zero with a message on the
first thing that is not as a user would find it.
"""
import subprocess
import sys
import time
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

# libatspi 2.46 names its action calls deprecated and has no other for them.
warnings.filterwarnings("ignore", category=DeprecationWarning)

WAIT = 20.0  # seconds any one thing may take to appear


def fail(message):
    print("screen_reader: FAILED: " + message, file=sys.stderr)
    sys.exit(1)


def wait_for(what, find, seen=None):
    deadline = time.monotonic() + WAIT
    while time.monotonic() < deadline:
        try:
            found = find()
        except GLib.Error:
            found = None
        if found:
            return found
        # Events reach their listener as the main context runs.
        while GLib.MainContext.default().iteration(False):
            pass
        time.sleep(0.2)
    fail("%s: not there after %d s%s" % (what, WAIT, " (%s)" % seen() if seen else ""))


def children(node):
    return [node.get_child_at_index(i) for i in range(node.get_child_count())]


def descendants(node, depth=0):
    for child in children(node):
        if child is None:
            continue
        yield child, depth
        # The table's cells are read through its table interface.
        if child.get_role() != Atspi.Role.TABLE:
            yield from descendants(child, depth + 1)


def find(root, role, name=None):
    for node, _ in descendants(root):
        if node.get_role() == role and (name is None or node.get_name() == name):
            return node
    return None


def labels(node):
    names = []
    for relation in node.get_relation_set():
        if relation.get_relation_type() == Atspi.RelationType.LABELLED_BY:
            names += [relation.get_target(i).get_name() for i in range(relation.get_n_targets())]
    return names


def line(node, depth):
    text = "%s%s \"%s\"" % ("  " * depth, node.get_role_name(), node.get_name())
    for label in labels(node):
        text += " (labelled by \"%s\")" % label
    return text


def walk(window):
    lines = [line(window, 0)]
    for node, depth in descendants(window, 1):
        lines.append(line(node, depth))
        if node.get_role() == Atspi.Role.TABLE:
            table = node
            rows, cols = table.get_n_rows(), table.get_n_columns()
            lines.append("%s  (%d rows, %d columns)" % ("  " * depth, rows, cols))
            headers = [table.get_column_description(c) for c in range(cols)]
            lines.append("%s  column headers: %s" % ("  " * depth, " | ".join(headers)))
            for r in range(min(rows, 4)):
                cells = [table.get_accessible_at(r, c) for c in range(cols)]
                lines.append("%s  %s row %d: %s" % ("  " * depth, cells[0].get_role_name(), r,
                                                    " | ".join(cell.get_name() for cell in cells)))
    return lines


def table_row(table, row):
    return [table.get_accessible_at(row, c).get_name() for c in range(table.get_n_columns())]


def xdotool(*args):
    try:
        return subprocess.run(["xdotool", *args], capture_output=True, text=True, timeout=WAIT, check=True).stdout
    except (OSError, subprocess.SubprocessError) as error:
        fail("xdotool %s: %s" % (" ".join(args), error))


def focused_cells():
    """The names of the cells that get the focus from now on, as heard."""
    heard = []

    def on_focus(event):
        if event.detail1 == 1 and event.source.get_role() == Atspi.Role.TABLE_CELL:
            heard.append(event.source.get_name())

    listener = Atspi.EventListener.new(on_focus)
    listener.register("object:state-changed:focused")
    return heard, listener


def press(button):
    for i in range(button.get_n_actions()):
        if button.get_action_name(i) == "Press":
            button.do_action(i)
            return
    fail("button \"%s\" has no Press action" % button.get_name())


def main():
    walk_file = sys.argv[1]
    Atspi.set_timeout(5000, 15000)
    desktop = Atspi.get_desktop(0)
    app = wait_for("korvendel application on the bus",
                   lambda: next((a for a in children(desktop) if a and a.get_name() == "korvendel"), None))
    main_window = wait_for("main window \"Korvendel\"", lambda: find(app, Atspi.Role.FRAME, "Korvendel"))
    table = wait_for("table in the main window", lambda: find(main_window, Atspi.Role.TABLE))
    if table.get_name() != "Players":
        fail("the table is named \"%s\", not Players" % table.get_name())
    headers = [table.get_column_description(c) for c in range(table.get_n_columns())]
    if headers != ["Players Name", "Genre", "ICQ Number", "Description"]:
        fail("column headers %s" % headers)
    first = table_row(table, 0)
    if first != ["Thalric Vane", "Guild Member", "48213377", "Guild master of the Silver Oak."]:
        fail("first row %s" % first)
    if table_row(table, 1)[0] != "Morwen Grey":
        fail("second row %s" % table_row(table, 1))
    main_lines = walk(main_window)

    # The current cell moves down a row, as a user moves it.
    heard, listener = focused_cells()
    window = xdotool("search", "--onlyvisible", "--name", "^Korvendel$").split()
    if not window:
        fail("xdotool finds no window named Korvendel")
    xdotool("windowfocus", "--sync", window[0])
    xdotool("key", "--window", window[0], "Down")
    wait_for("the focus heard on the cell \"Morwen Grey\" after Down", lambda: "Morwen Grey" in heard,
             lambda: "heard the focus on %s" % heard)
    listener.deregister("object:state-changed:focused")

    press(wait_for("New button", lambda: find(main_window, Atspi.Role.PUSH_BUTTON, "New")))
    editor = wait_for("editor dialog \"New Character\"", lambda: find(app, Atspi.Role.DIALOG, "New Character"))
    fields = {}
    for name in ("Player Name:", "ICQ Number:", "Description:"):
        fields[name] = wait_for("field \"%s\" in the editor" % name, lambda: find(editor, Atspi.Role.TEXT, name))
    category = find(editor, Atspi.Role.COMBO_BOX)
    if not category or "Category:" not in labels(category):
        fail("no combo box labelled \"Category:\" in the editor")
    editor_lines = walk(editor)
    typed = {"Player Name:": "Ysolde Marr", "ICQ Number:": "31415926", "Description:": "Met at the docks."}
    for name, text in typed.items():
        if not fields[name].set_text_contents(text):
            fail("field \"%s\" took no text" % name)
        got = fields[name].get_text(0, -1)
        if got != text:
            fail("field \"%s\" reads \"%s\" after typing \"%s\"" % (name, got, text))
    press(find(editor, Atspi.Role.PUSH_BUTTON, "Save"))

    expected = ["Ysolde Marr", "Enemy", "31415926", "Met at the docks."]
    wait_for("the record typed, %s, in the table's third row" % expected,
             lambda: table_row(table, 2) == expected, lambda: "it reads %s" % table_row(table, 2))

    lines = main_lines + [""] + editor_lines + ["", "after Save, table row 2: " + " | ".join(table_row(table, 2))]
    with open(walk_file, "w", encoding="utf-8") as out:
        out.write("\n".join(lines) + "\n")
    print("\n".join(lines))
    print("screen_reader: the table, the editor's fields and the record typed are all read back")


main()
