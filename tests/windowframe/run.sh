#!/bin/sh
# Runs a window test on a virtual X screen under openbox, so that it sees
# the frames, the placement and the minimising of a real window manager.
# Every wait is bounded.
#
# Usage: run.sh TEST [ARGUMENTS...]
set -eu
. "$(dirname "$0")/../xscreen.sh"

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
cleanup() {
    stop_xscreen
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

start_xvfb
start_openbox
mkdir "$work/runtime"
chmod 700 "$work/runtime"
XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=xcb "$test_program" "$@" </dev/null
