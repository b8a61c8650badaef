#!/bin/sh
# Fails when a tracked C++ file is not formatted as .clang-format says, and
# names the file and the line. Installs Debian's clang-format, and git for
# the list of tracked files, when missing.
set -eu
cd "$(dirname "$0")/.."

. ./tools/setup.sh
korvendel_install clang-format git

if ! git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror; then
    echo "Not formatted; to format: clang-format -i \$(git ls-files '*.cpp' '*.h')" >&2
    exit 1
fi
