# Sourced by the scripts that build: the Debian packages each needs, installed
# when missing, and the configure and build of a build directory.
# POSIX sh, so that a bare Debian with nothing added can run it.

korvendel_packages="g++ make cmake qt6-base-dev libxcb1-dev fonts-liberation2 fonts-dejavu-core"
# The accessibility tests: Qt's switch for it, and a screen reader's view
# through a real AT-SPI bus on a virtual X screen, and Orca itself listening;
# the window frames' and Orca's tests run there under openbox.
korvendel_test_packages="qt6-base-private-dev libgtest-dev xvfb dbus at-spi2-core python3-gi gir1.2-atspi-2.0 xdotool orca openbox x11-utils"
# What tools/windows.sh needs: the cross compilers with POSIX threads,
# GoogleTest's sources to build for Windows, Wine to run the tests, and the
# window-level test's X screen.
korvendel_windows_packages="g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix cmake make googletest wine wine64 xvfb openbox xdotool x11-utils zip"
# What ./bench.sh adds.
korvendel_bench_packages="libbenchmark-dev"

korvendel_install() {
    missing=""
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing="$missing $package"
        fi
    done
    [ -z "$missing" ] && return 0

    if [ "$(id -u)" = 0 ]; then
        as_root=""
    elif command -v sudo >/dev/null 2>&1; then
        as_root="sudo"
    else
        echo "Korvendel needs these Debian packages:$missing" >&2
        echo "Install them as root (apt-get install$missing), then run this again." >&2
        exit 1
    fi
    echo "Installing:$missing"
    # Another apt-get (a first boot's unattended upgrades) may hold apt's
    # locks: wait for it, up to ten minutes, rather than fail. apt-get waits
    # for dpkg's lock itself; for the package lists' lock it is run again.
    lock_wait="-o DPkg::Lock::Timeout=600"
    apt_log=${TMPDIR:-/tmp}/korvendel-apt.$$
    tries=0
    # shellcheck disable=SC2086
    until $as_root env DEBIAN_FRONTEND=noninteractive apt-get $lock_wait update -q 2>"$apt_log"; do
        if ! grep -q 'Could not get lock' "$apt_log" || [ "$tries" -ge 120 ]; then
            cat "$apt_log" >&2
            rm -f "$apt_log"
            exit 1
        fi
        [ "$tries" -gt 0 ] || echo "Waiting for another apt-get to finish..."
        tries=$((tries + 1))
        sleep 5
    done
    cat "$apt_log" >&2
    rm -f "$apt_log"
    # shellcheck disable=SC2086
    $as_root env DEBIAN_FRONTEND=noninteractive apt-get $lock_wait install -y -q --no-install-recommends $missing
}

korvendel_build() {
    # $1: the build directory; the rest goes to cmake's configure step.
    build_dir=$1
    shift
    cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release "$@"
    cmake --build "$build_dir" --parallel "$(nproc 2>/dev/null || echo 2)"
}
