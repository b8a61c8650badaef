#!/bin/sh
# A second start brings the running window forward, also from the taskbar:
# korvendel on a virtual X screen with a window manager, its window
# minimised, then started again in the same directory. The first window must
# be restored and active, not left minimised. Every wait is bounded.
#
# Usage: bringforward.sh KORVENDEL
set -eu
korvendel=${1:?usage: bringforward.sh KORVENDEL}

fail() {
    echo "bringforward: FAILED: $*" >&2
    exit 1
}
for tool in Xvfb openbox xdotool xprop timeout; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing (tools/setup.sh installs it)"
done

work=$(mktemp -d)
xvfb=
wm=
first=
cleanup() {
    for pid in $first $wm $xvfb; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# Polls `$@` every 0.1 s until it succeeds; false after 10 s.
within_10s() {
    tries=0
    until "$@"; do
        tries=$((tries + 1))
        [ "$tries" -lt 100 ] || return 1
        sleep 0.1
    done
}

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
within_10s test -s "$work/display" || fail "Xvfb did not start"
DISPLAY=:$(cat "$work/display")
export DISPLAY
openbox >"$work/wm.log" 2>&1 &
wm=$!
within_10s sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' || fail "openbox did not start"

# Built with AddressSanitizer: libxkbcommon-x11 hands strndup a length past
# the end of the X server's reply (as in tests/atspi/run.sh).
if [ -n "${ASAN_OPTIONS:-}" ]; then
    export ASAN_OPTIONS="$ASAN_OPTIONS:intercept_strndup=0"
fi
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
xdotool windowminimize "$window"
within_10s sh -c "xprop -id $window WM_STATE | grep -q Iconic" ||
    fail "the window manager did not minimise the window"

(cd "$work/run" && timeout 20 "$korvendel" </dev/null >"$work/second.log" 2>&1) ||
    fail "the second start did not end by itself: $(cat "$work/second.log")"

restored() {
    state | grep -q 'window state: Normal' && ! state | grep -q _NET_WM_STATE_HIDDEN
}
active() {
    [ "$(xdotool getactivewindow 2>/dev/null)" = "$window" ]
}
within_10s restored || fail "the first window was left minimised: $(state)"
within_10s active || fail "the first window is not the active one"
kill -0 "$first" || fail "the first window ended"
echo "bringforward: the minimised window was restored and made active"
