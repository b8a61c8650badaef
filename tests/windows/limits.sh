#!/bin/sh
# Runs the suite of the system's limits (its .exe is $1) with what only root
# can set up: a small tmpfs that Wine sees as a drive of its own, named to
# the suite in KORVENDEL_FULL_DRIVE, and a directory in which no file can be
# made (immutable) holding a file that may be written, in
# KORVENDEL_CLOSED_DIR. What cannot be set up here (no root, no mount in a
# container, no immutable files on this file system) is left out, and the
# suite skips its test.
set -eu
suite=$1
prefix=${WINEPREFIX:-$HOME/.wine}
if [ "$(id -u)" -ne 0 ]; then
    exec wine "$suite"
fi
work=$(mktemp -d)
letter=
cleanup() {
    chattr -i "$work/closed" 2>/dev/null || true
    if [ -n "$letter" ]; then
        rm -f "$prefix/dosdevices/$letter:"
        umount "$work/small" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/small" "$work/closed"
if mount -t tmpfs -o size=256k tmpfs "$work/small" 2>/dev/null; then
    for candidate in q r s t u v w x y; do
        if [ ! -e "$prefix/dosdevices/$candidate:" ] && [ ! -L "$prefix/dosdevices/$candidate:" ]; then
            letter=$candidate
            ln -s "$work/small" "$prefix/dosdevices/$letter:"
            export KORVENDEL_FULL_DRIVE="$letter:"
            break
        fi
    done
    [ -n "$letter" ] || umount "$work/small"
fi
: >"$work/closed/Pelloran.dat"
if chattr +i "$work/closed" 2>/dev/null; then
    KORVENDEL_CLOSED_DIR=$(wine winepath -w "$work/closed" 2>/dev/null)
    export KORVENDEL_CLOSED_DIR
fi
wine "$suite"
