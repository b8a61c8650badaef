#!/bin/sh
# korvendel.exe under Wine as a user drives it, on a virtual X screen with
# openbox, by clicks at its controls' places: the first start in an empty
# directory, a player added, a Windows-1252 roster kept byte for byte, a
# read-only roster refused at the close, and a second start in the same
# directory. Every wait is bounded.
#
# Usage: program.sh KORVENDEL_EXE WINEPREFIX
# The prefix is made on the first run and kept; its server is this test's.
set -eu
. "$(dirname "$0")/../xscreen.sh"
exe=${1:?usage: program.sh KORVENDEL_EXE WINEPREFIX}
export WINEPREFIX=${2:?usage: program.sh KORVENDEL_EXE WINEPREFIX}

fail() {
    echo "program: FAILED: $*" >&2
    exit 1
}
for tool in Xvfb openbox xdotool xwininfo xprop xmessage wine wineserver timeout cmp; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing"
done

work=$(mktemp -d)
pids=
cleanup() {
    for p in $pids; do
        kill "$p" 2>/dev/null || true
        wait "$p" 2>/dev/null || true
    done
    wineserver -k 2>/dev/null || true
    stop_xscreen
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

start_xvfb
start_openbox
# The message boxes' texts are read from Wine's trace of them.
export WINEDEBUG=-all,trace+msgbox
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i >"$work/wineboot.log" 2>&1 || fail "wineboot: $(cat "$work/wineboot.log")"
    wineserver -w
fi
# A server left from an earlier run would show the windows on its display.
wineserver -k 2>/dev/null || true
wineserver -p
# Wine's own services start with the first program, which may take long on
# a busy machine: not in a bounded wait for a window.
wine cmd /c exit >/dev/null 2>&1 || fail "wine cmd did not run"

# The viewable window titled $1 whose X window is $2 pixels wide: under Wine
# that is the client area's width (the menu bar is inside, the frame outside).
window_of() {
    for w in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null); do
        [ "$(xwininfo -id "$w" | sed -n 's/^ *Width: //p')" = "$2" ] && echo "$w" && return 0
    done
    return 1
}
shown() { window_of "$1" "$2" >/dev/null; }
hidden() { ! xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }
focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }
gone() { ! kill -0 "$1" 2>/dev/null; }
# The top of the window manager's stacking order, as a decimal id.
on_top() {
    top=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*[ ,]//')
    [ "$(printf '%d' "$top")" = "$1" ]
}
# Waits up to 10 s for window_of $1 $2 and prints it.
wait_window() {
    within_10s shown "$1" "$2" || fail "no window \"$1\" of width $2: $(cat "$work/run.log")"
    window_of "$1" "$2"
}
# A left click at client point $3,$4 of window $1, whose client area is $2
# pixels high; the X window holds the menu bar above it.
click() {
    geometry=$(xwininfo -id "$1")
    x=$(echo "$geometry" | sed -n 's/^ *Absolute upper-left X: *//p')
    y=$(echo "$geometry" | sed -n 's/^ *Absolute upper-left Y: *//p')
    h=$(echo "$geometry" | sed -n 's/^ *Height: //p')
    xdotool mousemove "$((x + $3))" "$((y + h - $2 + $4))" click 1
}
# Points in the middle of the controls, in client coordinates. The main
# window (322 x 338) has New, Edit and Delete at 48, 120 and 192,136 in its
# group box at 8,8, each 65 x 25, and Close at 248,304; the editor (233 x 272)
# has the name's and the ICQ number's boxes at 80,24 and 80,48 (129 x 21) and
# the description's at 8,144 (201 x 73) in its group box at 8,8, and Save at
# 88,239 (65 x 25).
new_button="88 156" edit_button="160 156" delete_button="232 156" close_button="280 316"
name_box="152 42" icq_box="152 66" description_box="116 188" save_button="120 251"
# Starts korvendel.exe in directory $1 and waits for its main window, which
# must have the keyboard focus before keys go to it; sets $pid and $main.
start() {
    (cd "$1" && exec wine "$exe" >"$work/run.log" 2>&1) &
    pid=$!
    pids="$pid $pids"
    main=$(wait_window Korvendel 322)
    within_10s focused "$main" || fail "the main window never had the keyboard focus"
}
# The main window's Close button, and the end of the program ($1 says when).
close_main() {
    click "$main" 338 $close_button
    within_10s gone "$pid" || fail "$1: the program did not end$(sed -n 's/.*MSGBOX_OnInit/, a box:/p' "$work/run.log")"
    wait "$pid" || fail "$1: exit status $?"
}
# Opens the editor titled $1 by the main window's button at client point
# $2,$3; prints the editor.
open_editor() {
    click "$main" 338 "$2" "$3"
    wait_window "$1" 233
}
# The editor's Save, and the editor gone.
save() {
    click "$editor" 272 $save_button
    within_10s hidden "$1" || fail "Save left the editor open"
}
# Bytes given as printf's escapes, in a file of their own.
bytes() {
    printf "$1" >"$work/expected"
    echo "$work/expected"
}

# 1. The first start in an empty directory creates the roster with the
# header line of a new file.
mkdir "$work/empty"
start "$work/empty"
cmp "$work/empty/Pelloran.dat" "$(bytes 'Korvendel data file.\r\n')" || fail "the new file's bytes"

# 2. New, a name, an ICQ number and a description, Save, Close: the file holds
# the saved header and the record.
editor=$(open_editor "New Character" $new_button)
click "$editor" 272 $name_box
xdotool type --delay 10 Bob
click "$editor" 272 $icq_box
xdotool type --delay 10 555
click "$editor" 272 $description_box
xdotool type --delay 10 "met at the bank, twice"
save "New Character"
close_main "the close after New"
cmp "$work/empty/Pelloran.dat" "$(bytes 'Korvendel 1.0 data file.\r\nBob,0,555,met at the bank, twice\377\r\n')" ||
    fail "the file after New, Save and Close"
echo "program: a new roster, and a player added to it"

# 3. A roster written elsewhere in Windows-1252 comes back byte for byte: left
# alone by a look, and an edit of one field keeps every other byte.
header='Korvendel 1.0 data file.\r\n'
jose='Jos\351,3,none,caf\351 au lait\r\n2 \200\377\r\n'
soren='S\370ren,1,12345,\223quoted\224 \234uvre\377\r\n'
ann='Ann,0,111,first\377\r\n'
mkdir "$work/1252"
printf "$header$jose$soren$ann" >"$work/1252.dat"
cp "$work/1252.dat" "$work/1252/Pelloran.dat"
start "$work/1252"
close_main "the close after a look"
cmp "$work/1252/Pelloran.dat" "$work/1252.dat" || fail "the Windows-1252 roster changed by a look"
start "$work/1252"
editor=$(open_editor "Edit Character" $edit_button)
click "$editor" 272 $icq_box
xdotool key End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
xdotool type --delay 10 777
save "Edit Character"
close_main "the close after Edit"
cmp "$work/1252/Pelloran.dat" "$(bytes "${header}Jos\351,3,777,caf\351 au lait\r\n2 \200\377\r\n$soren$ann")" ||
    fail "the Windows-1252 roster after its first ICQ number was edited"
echo "program: a Windows-1252 roster kept byte for byte"

# 4. A read-only roster: a close that must save (after a Delete) shows the
# system's refusal, and the window stays, so that the user can try again.
mkdir "$work/readonly"
cp "$work/1252.dat" "$work/readonly/Pelloran.dat"
(cd "$work/readonly" && wine cmd /c attrib +r Pelloran.dat) >/dev/null 2>&1 || fail "attrib +r"
start "$work/readonly"
click "$main" 338 $delete_button
click "$main" 338 $close_button
within_10s grep -q 'MSGBOX_OnInit L"File access denied."' "$work/run.log" ||
    fail "no \"File access denied.\" box at the close: $(grep MSGBOX "$work/run.log")"
within_10s eval '! focused "$main"' || fail "the box never had the keyboard focus"
xdotool key Return
within_10s eval '[ "$(xdotool search --onlyvisible --name "^Korvendel\$" | wc -l)" = 1 ]' || fail "the box did not go"
kill -0 "$pid" 2>/dev/null && shown Korvendel 322 || fail "the main window did not stay after the refused save"
cmp "$work/readonly/Pelloran.dat" "$work/1252.dat" || fail "the read-only roster changed"
(cd "$work/readonly" && wine cmd /c attrib -r Pelloran.dat) >/dev/null 2>&1 || fail "attrib -r"
close_main "the close once the file could be written"
cmp "$work/readonly/Pelloran.dat" "$(bytes "$header$soren$ann")" || fail "the roster saved once it could be written"
echo "program: a read-only roster refused at the close, and saved once writable"

# 5. A second start in the same directory ends at once and leaves the roster
# alone, and the first window comes forward from behind another program's:
# to the top of the stack. (Wine 8 does not ask the window manager to make a
# window active when the program makes it the foreground window.)
start "$work/empty"
first=$pid
cp -p "$work/empty/Pelloran.dat" "$work/before.dat"
stamp=$(stat -c %y "$work/empty/Pelloran.dat")
xmessage -geometry 1024x768+0+0 "another program" >/dev/null 2>&1 &
pids="$! $pids"
within_10s eval '! on_top "$main" && ! active "$main"' || fail "the other program's window did not come over the main window"
(cd "$work/empty" && timeout 20 wine "$exe" >"$work/second.log" 2>&1) || fail "the second start did not end by itself"
cmp "$work/empty/Pelloran.dat" "$work/before.dat" && [ "$(stat -c %y "$work/empty/Pelloran.dat")" = "$stamp" ] ||
    fail "the second start touched the roster"
within_10s on_top "$main" || fail "the first window did not come forward: $(xprop -root _NET_CLIENT_LIST_STACKING)"
kill -0 "$first" 2>/dev/null || fail "the first start ended"
close_main "the first start's close"
echo "program: a second start brought the first window forward and ended"
