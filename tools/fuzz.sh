#!/bin/sh
# Builds the loader's fuzz target with clang and libFuzzer, replays the seed
# corpus and past findings (fuzz/corpus), then fuzzes for a bounded time.
# Any finding fails the run and leaves its input in build-fuzz/findings/.
# Usage: tools/fuzz.sh [seconds]   (default 60, or FUZZ_SECONDS; FUZZ_BUILD_DIR
# overrides build-fuzz/)
set -eu
cd "$(dirname "$0")/.."
top=$(pwd)
seconds=${1:-${FUZZ_SECONDS:-60}}
build=${FUZZ_BUILD_DIR:-$top/build-fuzz}

. ./tools/setup.sh
korvendel_install cmake make g++ clang libclang-rt-14-dev

cmake -S fuzz -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --parallel "$(nproc 2>/dev/null || echo 2)"

# The target works in a directory of its own, so every path given is absolute.
mkdir -p "$build/corpus" "$build/findings"
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

echo "Replaying fuzz/corpus"
"$build/load_fuzzer" -runs=0 -artifact_prefix="$build/findings/" "$top/fuzz/corpus"

echo "Fuzzing the loader for $seconds s"
"$build/load_fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
    -dict="$top/fuzz/datafile.dict" -print_final_stats=1 \
    -artifact_prefix="$build/findings/" "$build/corpus" "$top/fuzz/corpus"
