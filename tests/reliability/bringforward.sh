#!/bin/sh
# A second start brings the running window forward, also from the taskbar:
# korvendel on a virtual X screen with a window manager, another program's
# window over the screen and active, korvendel's behind it and then also
# minimised, and korvendel started again in the same directory each time.
# The first window must be restored, on top and active. Every wait is bounded.
#
# Usage: bringforward.sh KORVENDEL
set -eu
. "$(dirname "$0")/../xscreen.sh"
korvendel=${1:?usage: bringforward.sh KORVENDEL}

fail() {
    echo "bringforward: FAILED: $*" >&2
    exit 1
}
for tool in Xvfb openbox xdotool xprop xmessage timeout; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing (tools/setup.sh installs it)"
done

work=$(mktemp -d)
first=
other=
cleanup() {
    for pid in $first $other; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    stop_xscreen
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

start_xvfb
start_openbox
mkdir "$work/run" "$work/runtime"
chmod 700 "$work/runtime"
export QT_QPA_PLATFORM=xcb HOME="$work" XDG_RUNTIME_DIR="$work/runtime"
(cd "$work/run" && exec "$korvendel" </dev/null >"$work/first.log" 2>&1) &
first=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --pid "$first" --name Korvendel | head -n 1) || true
[ -n "$window" ] || fail "no window of the first start: $(cat "$work/first.log")"

state() {
    xprop -id "$window" WM_STATE _NET_WM_STATE
}
restored() {
    state | grep -q 'window state: Normal' && ! state | grep -q _NET_WM_STATE_HIDDEN
}
active() {
    [ "$(xdotool getactivewindow 2>/dev/null)" = "$window" ]
}
# The top of the window manager's stacking order, as a decimal id.
on_top() {
    top=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*[ ,]//')
    [ "$(printf '%d' "$top")" = "$window" ]
}

# Behind another program's window, then also minimised.
for case in behind minimised; do
    xmessage -geometry 1024x768+0+0 "another program" >"$work/other.log" 2>&1 &
    other=$!
    other_window=$(timeout 30 xdotool search --sync --onlyvisible --classname xmessage | head -n 1) || true
    [ -n "$other_window" ] || fail "no window of the other program: $(cat "$work/other.log")"
    if [ "$case" = minimised ]; then
        xdotool windowminimize "$window"
        within_10s sh -c "xprop -id $window WM_STATE | grep -q Iconic" ||
            fail "the window manager did not minimise the window"
    fi
    within_10s sh -c "[ \"\$(xdotool getactivewindow 2>/dev/null)\" = $other_window ]" ||
        fail "$case: the other program's window did not become active"

    (cd "$work/run" && timeout 20 "$korvendel" </dev/null >"$work/second.log" 2>&1) ||
        fail "$case: the second start did not end by itself: $(cat "$work/second.log")"
    within_10s restored || fail "$case: the first window was left minimised: $(state)"
    within_10s on_top || fail "$case: the first window is not on top: $(xprop -root _NET_CLIENT_LIST_STACKING)"
    within_10s active || fail "$case: the first window is not the active one"
    kill -0 "$first" || fail "$case: the first window ended"
    echo "bringforward: $case, the window was brought forward: restored, on top and active"
    kill "$other"
    wait "$other" 2>/dev/null || true
    other=
done
