#!/bin/sh
# Installs what is missing, builds, and starts Korvendel in the current
# directory (where it keeps Pelloran.dat).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
start_dir=$(pwd)
cd "$here"
. ./tools/setup.sh
korvendel_install $korvendel_packages
korvendel_build build -DBUILD_TESTING=OFF
cd "$start_dir"
exec "$here/build/korvendel"
