#!/bin/sh
# Builds the whole test suite with AddressSanitizer and UndefinedBehaviorSanitizer
# (the "asan" preset, in build-asan/) and runs it headless. Any finding, a leak
# of ours included, fails the run. Arguments go to ctest (for example -R tst_faults).
set -eu
cd "$(dirname "$0")/.."

. ./tools/setup.sh
korvendel_install $korvendel_packages $korvendel_test_packages
jobs=$(nproc 2>/dev/null || echo 2)

cmake --preset asan
cmake --build --preset asan --parallel "$jobs"

# The preset's environment turns leak detection on; leaks that fontconfig and
# the other system libraries keep until exit are suppressed by library name in
# tools/lsan.supp, ours are not.
ctest --preset asan --parallel "$jobs" "$@"
