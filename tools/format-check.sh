#!/bin/sh
# Fails when a tracked C++ file is not formatted as .clang-format says, and
# names the file and the line. Installs Debian's clang-format, and git for
# the list of tracked files, when missing.
set -eu
cd "$(dirname "$0")/.."

. ./tools/setup.sh
korvendel_install clang-format git

# The list first, so that a failing git fails the check instead of leaving
# clang-format nothing to look at.
files=$(mktemp)
trap 'rm -f "$files"' EXIT
git ls-files -z '*.cpp' '*.h' >"$files"
if [ ! -s "$files" ]; then
    echo "format-check: git lists no C++ files to check" >&2
    exit 1
fi
if ! xargs -0 clang-format --dry-run -Werror <"$files"; then
    echo "Not formatted; to format: clang-format -i \$(git ls-files '*.cpp' '*.h')" >&2
    exit 1
fi
