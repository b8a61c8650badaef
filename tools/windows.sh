#!/bin/sh
# Builds Korvendel for Windows, 32-bit and 64-bit, with Debian's mingw-w64,
# runs the Windows tests under Wine (32-bit Wine for the 32-bit build), and
# packs each korvendel.exe with the README and the licence in a zip:
#   build-windows/i686/korvendel.exe     build-windows/i686/korvendel-1.0-windows-i686.zip
#   build-windows/x86_64/korvendel.exe   build-windows/x86_64/korvendel-1.0-windows-x86_64.zip
# Installs what is missing first (32-bit Wine needs Debian's i386 packages).
# Usage: tools/windows.sh [--no-tests] [i686|x86_64 ...]
set -eu
cd "$(dirname "$0")/.."
top=$(pwd)
. ./tools/setup.sh

run_tests=yes
if [ "${1:-}" = "--no-tests" ]; then
    run_tests=no
    shift
fi
arches=${*:-i686 x86_64}

if [ "$(id -u)" = 0 ]; then
    as_root=""
else
    as_root="sudo"
fi
case " $arches " in
*" i686 "*)
    if [ "$run_tests" = yes ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
        echo "Adding Debian's i386 packages, for 32-bit Wine"
        $as_root dpkg --add-architecture i386
    fi
    ;;
esac
packages=$korvendel_windows_packages
if [ "$run_tests" = yes ]; then
    case " $arches " in *" i686 "*) packages="$packages wine32:i386" ;; esac
fi
# shellcheck disable=SC2086
korvendel_install $packages

# The tests' Wine runs in a prefix of the build's own, never the user's
# ~/.wine; its server is started once for all of them and stopped at the end.
# Its session is started on an X screen of the script's own: a session begun
# without one has no display driver, and the forms' suites, whose windows are
# top-level ones, could make none.
work=$(mktemp -d)
fail() {
    echo "windows.sh: $*" >&2
    exit 1
}
. ./tests/xscreen.sh
stop_wine() {
    for prefix in "$top"/build-windows/*/wineprefix; do
        [ -d "$prefix" ] && WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
    done
    stop_xscreen
    rm -rf "$work"
}
trap stop_wine EXIT
if [ "$run_tests" = yes ]; then
    start_xvfb
fi

for arch in $arches; do
    build_dir=build-windows/$arch
    case $arch in
    i686) wine_arch=win32 ;;
    x86_64) wine_arch=win64 ;;
    *)
        echo "windows.sh: unknown architecture $arch (i686 or x86_64)" >&2
        exit 1
        ;;
    esac
    korvendel_build "$build_dir" -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-$arch.cmake" -DBUILD_TESTING=ON

    if [ "$run_tests" = yes ]; then
        export WINEPREFIX="$top/$build_dir/wineprefix" WINEARCH=$wine_arch WINEDEBUG=-all
        echo "Wine ($wine_arch) for the $arch tests in $WINEPREFIX"
        mkdir -p "$WINEPREFIX"
        wineserver -p
        wineboot -i >/dev/null 2>&1
        (cd "$build_dir" && ctest --output-on-failure --parallel "$(nproc 2>/dev/null || echo 2)")
        wineserver -k
        unset WINEPREFIX WINEARCH WINEDEBUG
    fi

    # The zip holds a stripped copy; the build keeps its symbols.
    stage=$build_dir/zip/korvendel-1.0-windows-$arch
    rm -rf "$build_dir/zip"
    mkdir -p "$stage"
    "$arch-w64-mingw32-strip" -o "$stage/korvendel.exe" "$build_dir/korvendel.exe"
    cp README.md "$stage/README.md"
    cp LICENSE "$stage/LICENSE.txt"
    zip_file=$top/$build_dir/korvendel-1.0-windows-$arch.zip
    rm -f "$zip_file"
    (cd "$build_dir/zip" && zip -q -X -r "$zip_file" "korvendel-1.0-windows-$arch")
    echo "Built $build_dir/korvendel.exe and $zip_file"
done
