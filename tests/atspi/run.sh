#!/bin/sh
# Korvendel as a screen reader meets it: the program on a virtual X screen
# with accessibility on, in a private D-Bus session with the accessibility
# bus, read and driven by screen_reader.py. Every wait is bounded.
#
# Usage: run.sh KORVENDEL [WALK_FILE]   (the walk of the two windows is
# written to WALK_FILE, by default atspi-walk.txt in the current directory)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../xscreen.sh"

fail() {
    echo "atspi: FAILED: $*" >&2
    exit 1
}

if [ "${1:-}" = --in-session ]; then
    # Inside dbus-run-session: the accessibility bus, the program, the reader.
    korvendel=$2
    work=$3
    walk=$4
    pid=
    stop_program() {
        [ -n "$pid" ] || return 0
        kill "$pid" 2>/dev/null || return 0
        tries=0
        while kill -0 "$pid" 2>/dev/null && [ "$tries" -lt 50 ]; do
            sleep 0.1
            tries=$((tries + 1))
        done
        kill -KILL "$pid" 2>/dev/null || true
    }
    trap stop_program EXIT
    /usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/bus.log" 2>&1 &
    (cd "$work/run" && exec env QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
        "$korvendel" </dev/null >"$work/korvendel.log" 2>&1) &
    pid=$!
    rc=0
    timeout 90 /usr/bin/python3 "$here/screen_reader.py" "$walk" || rc=$?
    if [ "$rc" -ne 0 ]; then
        [ "$rc" -ne 124 ] || echo "atspi: FAILED: the reader did not finish in 90 s" >&2
        echo "--- korvendel's output:" >&2
        cat "$work/korvendel.log" >&2
        echo "--- the accessibility bus's output:" >&2
        cat "$work/bus.log" >&2
    fi
    exit "$rc"
fi

korvendel=${1:?usage: run.sh KORVENDEL [WALK_FILE]}
walk=${2:-$(pwd)/atspi-walk.txt}
# Debian's own Python, the one python3-gi is for.
for tool in Xvfb dbus-run-session /usr/bin/python3 timeout xdotool /usr/libexec/at-spi-bus-launcher; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing (tools/setup.sh installs it)"
done
/usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null ||
    fail "python3-gi with gir1.2-atspi-2.0 is missing (tools/setup.sh installs them)"

work=$(mktemp -d)
cleanup() {
    stop_xscreen
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

start_xvfb

# The program keeps its roster in the directory it starts in.
mkdir "$work/run" "$work/runtime"
chmod 700 "$work/runtime"
printf 'Korvendel 1.0 data file.\r\n%b\377\r\n%b\377\r\n' \
    'Thalric Vane,2,48213377,Guild master of the Silver Oak.' \
    'Morwen Grey,1,27719045,Sells reagents by the bank in Eastmarch.' >"$work/run/Pelloran.dat"

XDG_RUNTIME_DIR=$work/runtime timeout 120 dbus-run-session -- sh "$0" --in-session "$korvendel" "$work" "$walk" ||
    fail "the screen reader's view is not as a user would find it (see above)"
echo "atspi: passed; the walk is in $walk"
