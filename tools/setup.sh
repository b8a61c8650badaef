# Sourced by run.sh and test.sh: installs the Debian packages the build and
# the tests need when they are missing, then configures and builds build/.
# POSIX sh, so that a bare Debian with nothing added can run it.

korvendel_packages="g++ make cmake qt6-base-dev fonts-liberation2 fonts-dejavu-core"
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
    $as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q
    # shellcheck disable=SC2086
    $as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing
}

korvendel_build() {
    # $1: the build directory; the rest goes to cmake's configure step.
    build_dir=$1
    shift
    cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release "$@"
    cmake --build "$build_dir" --parallel "$(nproc 2>/dev/null || echo 2)"
}
