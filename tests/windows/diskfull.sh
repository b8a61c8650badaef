#!/bin/sh
# Runs the full disk's suite (its .exe is $1) with a small tmpfs that Wine
# sees as a drive of its own, named to the suite in KORVENDEL_FULL_DRIVE.
# Mounting takes root: without it the suite runs alone and skips.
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
    echo "diskfull.sh: no free drive letter in $prefix" >&2
    exit 1
fi
mnt=$(mktemp -d)
cleanup() {
    rm -f "$prefix/dosdevices/$letter:"
    umount "$mnt" 2>/dev/null || true
    rmdir "$mnt"
}
trap cleanup EXIT
mount -t tmpfs -o size=256k tmpfs "$mnt"
ln -s "$mnt" "$prefix/dosdevices/$letter:"
KORVENDEL_FULL_DRIVE="$letter:" wine "$suite"
