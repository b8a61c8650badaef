#!/bin/sh
# Installs what is missing, builds, and starts Korvendel in the current
# directory (where it keeps Pelloran.dat). It builds in build-run/, without
# the tests, so that it and test.sh (build/) do not rebuild each other's work.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
start_dir=$(pwd)
cd "$here"
. ./tools/setup.sh
korvendel_install $korvendel_packages
korvendel_build build-run -DBUILD_TESTING=OFF
cd "$start_dir"
exec "$here/build-run/korvendel"
