#!/bin/sh
# Installs what is missing, builds, and runs the whole test suite headless.
set -eu
cd "$(dirname "$0")"
. ./tools/setup.sh
korvendel_install $korvendel_packages $korvendel_test_packages
korvendel_build build -DBUILD_TESTING=ON
export QT_QPA_PLATFORM=offscreen
cd build
ctest --output-on-failure --parallel "$(nproc 2>/dev/null || echo 2)" "$@"
