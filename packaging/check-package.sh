#!/bin/sh
# Builds the Debian package, checks it with the validators and lintian,
# installs it and starts the installed program once, through its desktop
# entry, without a display. Run from the repository top, as root; needs no
# display and no input. It leaves the machine's packages as it found them:
# whatever it installs (its tools, the build's packages, the package and what
# that pulls in, recommended packages included) is purged again at the end,
# also when a check fails.
set -eu

appid=org.korvendel.Korvendel
build="build-package"

fail() {
    echo "check-package: FAILED: $*" >&2
    exit 1
}
step() {
    echo "check-package: $*"
}

cd "$(dirname "$0")/.."
if [ ! -f CMakeLists.txt ] || [ ! -d packaging ]; then
    fail "run me from the repository top"
fi
[ "$(id -u)" -eq 0 ] || fail "must run as root (installs packages)"

export DEBIAN_FRONTEND=noninteractive

if dpkg-query -W -f='${Status}\n' korvendel 2>/dev/null | grep -q '^install ok installed$'; then
    fail "korvendel is installed already; remove it first (apt-get remove korvendel), this check installs its own build"
fi
# What this check installs, one package a line, purged on the way out. It is
# what apt-get says it will newly install, asked just before each install,
# so that packages another apt-get installs meanwhile are left alone.
addedList=$(mktemp)
aptInstall() {
    apt-get install -s "$@" 2>/dev/null | sed -n 's/^Inst \([^ ]*\) (.*/\1/p' >>"$addedList"
    apt-get install -y -qq -o DPkg::Lock::Timeout=600 "$@"
}
restorePackages() {
    added=$(sort -u "$addedList" | while read -r pkg; do
        dpkg-query -W -f='${db:Status-Abbrev}\n' "$pkg" 2>/dev/null | grep -q '^.i' && echo "$pkg"
    done) || true
    if [ -n "$added" ]; then
        step "purging what this check installed:" $added
        # shellcheck disable=SC2086 # one word per package
        apt-get purge -y -qq -o DPkg::Lock::Timeout=600 $added >/dev/null || echo "check-package: could not purge:" $added >&2
    fi
    rm -f "$addedList"
}
trap restorePackages EXIT
trap 'exit 1' INT TERM HUP

# Tools and the build's own packages, installed only when missing; the
# package lists are refreshed only then.
. ./tools/setup.sh
missing=
# shellcheck disable=SC2154 # the build's list, from tools/setup.sh
for pkg in $korvendel_packages dpkg-dev lintian desktop-file-utils appstream file binutils; do
    if ! dpkg-query -W -f='${Status}\n' "$pkg" 2>/dev/null | grep -q '^install ok installed$'; then
        missing="$missing $pkg"
    fi
done
if [ -n "$missing" ]; then
    step "installing$missing"
    apt-get update -qq || fail "apt-get update"
    # shellcheck disable=SC2086 # one word per package
    aptInstall --no-install-recommends $missing || fail "apt-get install$missing"
fi

step "validating the desktop entry and the AppStream metadata"
desktop-file-validate "packaging/$appid.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "packaging/$appid.metainfo.xml" || fail "appstreamcli validate"

step "building the release in $build/"
mkdir -p "$build"
log=$build/check-package.log
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DBUILD_TESTING=OFF >"$log" 2>&1 || { cat "$log" >&2; fail "cmake configure"; }
[ -f "$build/CPackConfig.cmake" ] ||
    fail "no CPack configuration: the top-level CMakeLists.txt must add_subdirectory(packaging)"
cmake --build "$build" -j"$(nproc)" >>"$log" 2>&1 || { tail -n 50 "$log" >&2; fail "build"; }

step "making the package"
rm -f "$build"/*.deb
(cd "$build" && cpack -G DEB) >>"$log" 2>&1 || { tail -n 50 "$log" >&2; fail "cpack"; }
set -- "$build"/korvendel_*.deb
if [ $# -ne 1 ] || [ ! -f "$1" ]; then
    fail "expected one korvendel_*.deb in $build/, found: $*"
fi
deb=$1
step "built $deb"
dpkg-deb --field "$deb"

step "lintian"
# lintian exits non-zero on errors; its warnings are printed but let through.
lintianOut=$(lintian --display-info --tag-display-limit 0 "$deb" 2>&1) || lintianRc=$?
printf '%s\n' "${lintianOut:-(no tags)}"
if printf '%s\n' "$lintianOut" | grep -q '^E: '; then
    fail "lintian reported errors"
fi
[ "${lintianRc:-0}" -eq 0 ] || fail "lintian exited with ${lintianRc}"

step "installing $deb"
# ./ makes apt take the argument as a file; with stale package lists the
# dependencies may not be found, so refresh once and retry.
if ! aptInstall "./$deb"; then
    apt-get update -qq || fail "apt-get update"
    aptInstall "./$deb" || fail "apt-get install ./$deb"
fi

desktopFile=/usr/share/applications/$appid.desktop
[ -f "$desktopFile" ] || fail "$desktopFile not installed"
execLine=$(sed -n 's/^Exec=//p' "$desktopFile" | head -n 1)
# The launcher starts the program in the home directory.
[ "$execLine" = 'sh -c "cd && exec korvendel"' ] || fail "Exec=$execLine of $desktopFile"
command -v korvendel >/dev/null 2>&1 || fail "korvendel of $desktopFile is not on PATH ($PATH)"
step "Exec=$execLine runs $(command -v korvendel)"
[ -x /usr/bin/korvendel ] || fail "/usr/bin/korvendel not installed"

runDir=$(mktemp -d)
runLog=$runDir.log
pid=
cleanup() {
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
        kill -KILL "$pid" 2>/dev/null || true
    fi
    rm -rf "$runDir" "$runLog"
    restorePackages
}
trap cleanup EXIT

step "starting the desktop entry's Exec= from / with the home directory $runDir"
# As a launcher does: the entry's command line, split as a shell splits it.
(cd / && eval "exec env HOME=\"\$runDir\" QT_QPA_PLATFORM=offscreen $execLine" </dev/null >"$runLog" 2>&1) &
pid=$!

# The program creates its data file at start-up.
waited=0
while [ ! -f "$runDir/Pelloran.dat" ]; do
    if ! kill -0 "$pid" 2>/dev/null; then
        rc=0
        wait "$pid" || rc=$?
        pid=
        cat "$runLog" >&2
        fail "korvendel ended (status $rc) before Pelloran.dat appeared"
    fi
    [ "$waited" -lt 100 ] || { cat "$runLog" >&2; fail "no Pelloran.dat after 10 s"; }
    sleep 0.1
    waited=$((waited + 1))
done
step "Pelloran.dat appeared after about $((waited / 10)).$((waited % 10)) s"

kill -TERM "$pid" || fail "cannot send SIGTERM to korvendel"
waited=0
while kill -0 "$pid" 2>/dev/null; do
    # an exited child that is not reaped yet still answers kill -0
    if [ "$(sed 's/.*) //' "/proc/$pid/stat" 2>/dev/null | cut -c1)" = Z ]; then
        break
    fi
    [ "$waited" -lt 100 ] || { cat "$runLog" >&2; fail "korvendel still running 10 s after SIGTERM"; }
    sleep 0.1
    waited=$((waited + 1))
done
rc=0
wait "$pid" || rc=$?
pid=
cat "$runLog"
step "korvendel exited with status $rc after SIGTERM"
[ -f "$runDir/Pelloran.dat" ] || fail "Pelloran.dat is gone after SIGTERM"
# The save on SIGTERM rewrites the file with the saving header (title and version).
header=$(head -n 1 "$runDir/Pelloran.dat" | tr -d '\r')
[ "$header" = "Korvendel 1.0 data file." ] ||
    fail "Pelloran.dat was not saved on SIGTERM (header line \"$header\")"

step "all checks passed"
