#!/bin/sh
# Runs one of the README's commands as a reader with a bare Debian 12 would:
# in a throw-away copy of a bare root (debootstrap's minimal base, made once
# and cached), on a fresh clone of this repository's committed HEAD, as
# root, with no display and no input. Prints which packages apt installed
# and ends with the command's status.
#
# Usage: tools/fresh-machine.sh COMMAND [ARGS...]
#        (for example: tools/fresh-machine.sh ./bench.sh '--benchmark_filter=/1000$')
# Run as root. The command's environment is a login's bare one, with CI and
# KORVENDEL_WARNINGS_AS_ERRORS passed on when set. The bare root is kept in
# $KORVENDEL_FRESH_CACHE (default /var/cache/korvendel; remove it to have it
# made anew); the copy lives in $TMPDIR and is removed on exit.
set -eu
# sort and join agree on the order of package names.
export LC_ALL=C
cd "$(dirname "$0")/.."
top=$(pwd)

fail() {
    echo "fresh-machine: FAILED: $*" >&2
    exit 1
}
step() {
    echo "fresh-machine: $(date -u +%T) $*"
}

[ $# -ge 1 ] || fail "usage: tools/fresh-machine.sh COMMAND [ARGS...]"
[ "$(id -u)" -eq 0 ] || fail "must run as root (debootstrap, chroot, mounts)"

. ./tools/setup.sh
korvendel_install debootstrap git

# The same Debian mirror as this machine's own sources, which is known to
# be reachable from here.
sources=/etc/apt/sources.list.d/debian.sources
if [ -f "$sources" ]; then
    mirror=$(sed -n 's/^URIs: *\([^ ]*\).*/\1/p' "$sources" | head -n 1)
else
    mirror=$(sed -n 's/^deb  *\(\[[^]]*\] *\)\{0,1\}\([^ ]*\) bookworm .*/\2/p' /etc/apt/sources.list 2>/dev/null | head -n 1)
fi
mirror=${mirror:-http://deb.debian.org/debian}

cache=${KORVENDEL_FRESH_CACHE:-/var/cache/korvendel}
bare=$cache/bookworm-minbase
mkdir -p "$cache"
# One maker at a time: two runs that find no root wait for one debootstrap.
exec 9>"$cache/lock"
flock 9
if [ ! -d "$bare" ]; then
    step "making a bare Debian 12 root in $bare from $mirror"
    rm -rf "$bare.partial"
    # In a mount namespace of its own, so that the mounts debootstrap makes
    # inside the root go with it even when it is killed.
    unshare --mount --propagation private \
        debootstrap --variant=minbase bookworm "$bare.partial" "$mirror" >"$cache/debootstrap.log" 2>&1 ||
        { tail -n 30 "$cache/debootstrap.log" >&2; fail "debootstrap (log: $cache/debootstrap.log)"; }
    # What a freshly installed machine starts from: the mirror's lists
    # refreshed by the first apt-get, none stored.
    rm -rf "$bare.partial/var/lib/apt/lists/"* "$bare.partial/var/cache/apt/archives/"*.deb
    mv "$bare.partial" "$bare"
fi
exec 9>&-

work=$(mktemp -d "${TMPDIR:-/var/tmp}/korvendel-fresh.XXXXXX")
trap 'rm -rf "$work"' EXIT
trap 'exit 1' INT TERM HUP
root=$work/root
step "copying the bare root"
cp -a "$bare" "$root"
# A freshly installed machine's sources: this machine's Debian ones
# (updates and security included) when it has them in a file of their own.
if [ -f "$sources" ]; then
    cp "$sources" "$root/etc/apt/sources.list.d/debian.sources"
    rm -f "$root/etc/apt/sources.list"
fi
cp /etc/resolv.conf "$root/etc/resolv.conf"
clone=/src/korvendel
git clone --quiet "$top" "$root$clone"
step "fresh clone of $(git -C "$root$clone" log -1 --format='%h %s')"
chroot "$root" dpkg-query -W -f='${Package} ${Version}\n' | sort >"$work/before"

# The command runs in namespaces of its own: its mounts exist only there and
# go when it ends, however it ends; so do the daemons it leaves running.
# Inside, the root is a mount of its own, as a machine's root is (so that a
# command may make namespaces of its own in turn), with its own /proc, /sys
# read-only, the machine's devices with their own pseudo-terminals and
# shared memory.
status=0
unshare --mount --propagation private --pid --fork --kill-child sh -eu -c '
    root=$1
    clone=$2
    shift 2
    mount --bind "$root" "$root"
    mount -t proc proc "$root/proc"
    mount -t sysfs -o ro sysfs "$root/sys"
    mount --bind /dev "$root/dev"
    mount -t devpts -o newinstance,ptmxmode=0666 devpts "$root/dev/pts"
    mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
    chroot "$root" env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        LANG=C.UTF-8 ${CI:+CI=$CI} ${KORVENDEL_WARNINGS_AS_ERRORS:+KORVENDEL_WARNINGS_AS_ERRORS=$KORVENDEL_WARNINGS_AS_ERRORS} \
        sh -c "cd \"\$0\" && exec \"\$@\"" "$clone" "$@" </dev/null
' fresh-machine "$root" "$clone" "$@" || status=$?

chroot "$root" dpkg-query -W -f='${Package} ${Version}\n' | sort >"$work/after"
# New packages, and those of the bare root that a newer version replaced.
installed=$(join -v 2 "$work/before" "$work/after" | cut -d' ' -f1)
upgraded=$(join "$work/before" "$work/after" | awk '$2 != $3 { print $1 }')
step "apt installed $(printf '%s\n' "$installed" | grep -c .) packages and upgraded $(printf '%s\n' "$upgraded" | grep -c .)"
[ -z "$installed" ] || { echo "installed:"; printf '%s\n' "$installed" | fmt -w 100 | sed 's/^/    /'; }
[ -z "$upgraded" ] || { echo "upgraded:"; printf '%s\n' "$upgraded" | fmt -w 100 | sed 's/^/    /'; }
[ "$status" -eq 0 ] || fail "$* ended with status $status"
step "$* passed on a bare Debian 12"
