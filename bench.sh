#!/bin/sh
# Installs what is missing, builds the benchmarks and runs them headless:
# every roster operation at 10^3 to 10^6 records beside its floor. Not part
# of ./test.sh; extra arguments go to Google Benchmark (--benchmark_filter=...).
# It builds in build-bench/, without the tests, so that it needs none of their
# packages and leaves test.sh's build/ alone.
set -eu
cd "$(dirname "$0")"
. ./tools/setup.sh
korvendel_install $korvendel_packages $korvendel_bench_packages
korvendel_build build-bench -DBUILD_TESTING=OFF -DKORVENDEL_BENCH=ON
QT_QPA_PLATFORM=offscreen build-bench/bench/bench_roster "$@"
