#!/bin/sh
# Runs a suite of the forms under Wine on an X screen of its own: a form is
# a top-level window, which Wine shows on an X display.
set -eu
work=$(mktemp -d)
fail() {
    echo "on-xscreen: $*" >&2
    exit 1
}
. "$(dirname "$0")/../xscreen.sh"
trap 'stop_xscreen; rm -rf "$work"' EXIT
start_xvfb
"$@"
