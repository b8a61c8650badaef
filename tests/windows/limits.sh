#!/bin/sh
# Runs the suite of the system's limits (its .exe is $1) with what only root
# can set up: a small tmpfs that Wine sees as a drive of its own, named to
# the suite in KORVENDEL_FULL_DRIVE, and a directory in which no file can be
# made (immutable) holding a file that may be written, in
# KORVENDEL_CLOSED_DIR. Without root the suite runs alone and skips them.
set -eu
suite=$1
prefix=${WINEPREFIX:-$HOME/.wine}
if [ "$(id -u)" -ne 0 ]; then
    exec wine "$suite"
fi
letter=
for candidate in q r s t u v w x y; do
    if [ ! -e "$prefix/dosdevices/$candidate:" ] && [ ! -L "$prefix/dosdevices/$candidate:" ]; then
        letter=$candidate
        break
    fi
done
if [ -z "$letter" ]; then
    echo "limits.sh: no free drive letter in $prefix" >&2
    exit 1
fi
work=$(mktemp -d)
cleanup() {
    chattr -i "$work/closed" 2>/dev/null || true
    rm -f "$prefix/dosdevices/$letter:"
    umount "$work/small" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/small" "$work/closed"
mount -t tmpfs -o size=256k tmpfs "$work/small"
ln -s "$work/small" "$prefix/dosdevices/$letter:"
: >"$work/closed/Pelloran.dat"
chattr +i "$work/closed"
KORVENDEL_FULL_DRIVE="$letter:" KORVENDEL_CLOSED_DIR="$(wine winepath -w "$work/closed" 2>/dev/null)" wine "$suite"
