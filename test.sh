#!/usr/bin/env bash
# Installs what is missing, builds Veldra with AddressSanitizer and
# UndefinedBehaviorSanitizer, gives each fuzz target a short run and runs
# every test. Exits non-zero on any failure.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
cd "$root"

scripts/setup.sh
scripts/checklayers.sh

export CCACHE_BASEDIR="$root"
# Debug information names the build folder; leaving it out of the hash lets
# every checkout of the same sources share cached objects.
export CCACHE_NOHASHDIR=true
build="$root/build/asan"
scripts/configure.sh "$build" -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DVELDRA_SANITIZE=ON -DVELDRA_TEST_CXX_FLAGS="-O0 -g1" \
  -DVELDRA_BUILD_BENCHMARKS=OFF
# VELDRA_JOBS caps the parallel jobs (default: one per core).
jobs=${VELDRA_JOBS:-$(nproc)}
cmake --build "$build" --parallel "$jobs"

export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
# A smoke run of the file readers' fuzz targets (seconds each); a long run
# is the same script with more seconds (README, Commands).
scripts/fuzz.sh 5

cd "$build"
# A screen large and deep enough for the windows: 24-bit colour, so grey
# levels drawn by the views read back exactly.
xvfb-run -a -s "-screen 0 1920x1200x24" ctest --output-on-failure --parallel "$jobs" --timeout 600
