#!/bin/sh
# Korvendel as a blind user meets it: Orca, the screen reader, listens on a
# private D-Bus session with the accessibility bus and a virtual X screen,
# and listen.py drives the program and checks what Orca says. Speech goes to
# Orca's debug log only. Every wait is bounded.
#
# Usage: run.sh KORVENDEL
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../xscreen.sh"

fail() {
    echo "orca: FAILED: $*" >&2
    exit 1
}

korvendel=${1:?usage: run.sh KORVENDEL}
korvendel=$(cd "$(dirname "$korvendel")" && pwd)/$(basename "$korvendel")

if [ "${KORVENDEL_ORCA_NAMESPACE:-}" != 1 ]; then
    for tool in Xvfb dbus-run-session /usr/bin/python3 timeout xdotool openbox orca unshare \
        /usr/libexec/at-spi-bus-launcher; do
        command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing (tools/setup.sh installs it)"
    done
    /usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null ||
        fail "python3-gi with gir1.2-atspi-2.0 is missing (tools/setup.sh installs them)"
    # Orca refuses to start beside another Orca of the same user, and others
    # may run on this machine: in a process namespace of its own it sees none.
    if [ "$(id -u)" = 0 ]; then
        set -- unshare --pid --fork --mount-proc
    else
        set -- unshare --user --map-root-user --pid --fork --mount-proc
    fi
    KORVENDEL_ORCA_NAMESPACE=1 exec "$@" sh "$0" "$korvendel"
fi

work=$(mktemp -d)
cleanup() {
    stop_xscreen
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

start_xvfb

mkdir "$work/runtime"
chmod 700 "$work/runtime"
XDG_RUNTIME_DIR=$work/runtime HOME=$work timeout 400 dbus-run-session -- \
    /usr/bin/python3 "$here/listen.py" "$korvendel" "$work" ||
    fail "Orca did not say what a user needs to hear (see above)"
echo "orca: passed"
