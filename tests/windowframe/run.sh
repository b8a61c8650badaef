#!/bin/sh
# Runs a window test on a virtual X screen under openbox, so that it sees
# the frames, the placement and the minimising of a real window manager.
# Every wait is bounded.
#
# Usage: run.sh TEST [ARGUMENTS...]
set -eu

fail() {
    echo "windowframe: FAILED: $*" >&2
    exit 1
}

test_program=${1:?usage: run.sh TEST [ARGUMENTS...]}
shift
for tool in Xvfb openbox xprop; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing (tools/setup.sh installs it)"
done

work=$(mktemp -d)
pids=
cleanup() {
    for pid in $pids; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in $pids; do
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# Xvfb picks a free display and writes its number.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids="$!"
tries=0
until [ -s "$work/display" ]; do
    tries=$((tries + 1))
    [ "$tries" -le 100 ] || { cat "$work/xvfb.log" >&2; fail "Xvfb did not start in 10 s"; }
    sleep 0.1
done
DISPLAY=:$(cat "$work/display")
export DISPLAY

openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids="$! $pids"
# The window manager is there once it names itself on the root window.
tries=0
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    tries=$((tries + 1))
    [ "$tries" -le 100 ] || { cat "$work/openbox.log" >&2; fail "openbox did not start in 10 s"; }
    sleep 0.1
done

# Built with AddressSanitizer: libxkbcommon-x11 hands strndup a length past
# the end of the X server's reply, which the sanitizer's strndup reports.
if [ -n "${ASAN_OPTIONS:-}" ]; then
    export ASAN_OPTIONS="$ASAN_OPTIONS:intercept_strndup=0"
fi
mkdir "$work/runtime"
chmod 700 "$work/runtime"
XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=xcb "$test_program" "$@" </dev/null
