#!/usr/bin/env bash
# Installs what is missing, checks the layering, builds Veldra twice, with
# clang, AddressSanitizer and UndefinedBehaviorSanitizer in build/asan and
# with gcc in Release in build/release-tests, gives the fuzz targets a
# short run and runs every test in both builds. Exits non-zero on any
# failure.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
cd "$root"
start=$SECONDS
# Each stage with the seconds spent before it and the processor seconds
# (user and system) of everything it ran so far, so that a CI log shows
# where the time goes even on a machine that others share.
# times runs in this shell (in a command substitution it would count the
# subshell's children only), so its report goes through a file.
times_file=$(mktemp)
trap 'rm -f "$times_file"' EXIT
stage() {
  times >"$times_file"
  local cpu
  cpu=$(awk 'NR == 2 { t = 0; for (i = 1; i <= 2; ++i) { split($i, p, /[ms]/); t += p[1] * 60 + p[2] }
    printf "%d", t }' "$times_file")
  echo "=== $1 (at $((SECONDS - start)) s, $cpu s of processor time)"
}

scripts/setup.sh
scripts/checklayers.sh

export CCACHE_BASEDIR="$root"
# Debug information names the build folder; leaving it out of the hash lets
# every checkout of the same sources share cached objects.
export CCACHE_NOHASHDIR=true
# VELDRA_JOBS caps the parallel jobs (default: one per core).
jobs=${VELDRA_JOBS:-$(nproc)}
# Each test program runs as a few shards, a process each, which pays for
# starting the sanitizers' runtime, an X server and Qt. Four keep many cores
# busy to the end; with fewer than four jobs, two per program keep them as
# busy with half the processes.
shards=4
if ((jobs < 4)); then shards=2; fi

# clang, since the fuzz targets are part of this build.
stage "sanitizer build"
asan="$root/build/asan"
scripts/configure.sh --sanitizer -DVELDRA_TEST_SHARDS="$shards"
cmake --build "$asan" --parallel "$jobs"

# The Release configuration, built with gcc, the compiler of the users'
# builds (run.sh, bench.sh, the README's build without sanitizers): a
# source that gcc refuses stops CI here, and the tests run on code that gcc
# optimised, as users run it. A read of memory that nothing wrote, which the
# sanitizers' fill of new memory hides, or a result that changes with
# optimisation shows here too. The libraries, which hold the code under
# test, take -O2: users' -O3 adds loop passes that cost a 2-core CI a
# minute and change no result of correct code (floating-point contraction
# is off). The test programs, the larger part of the compile time, are not
# optimised. gcc goes without precompiled headers, as in users' builds, so
# that a source missing an include of its own fails here as it would there
# (clang's sanitizer build precompiles the application's common headers,
# which hides that). Its libraries are compiled a few sources to a unit, as
# in the sanitizer build, which halves their compile time; users' Release
# builds keep a unit per source, for gcc's inlining, and compute the same.
stage "release build"
release="$root/build/release-tests"
scripts/configure.sh "$release" -DCMAKE_CXX_COMPILER=g++ -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DVELDRA_TEST_CXX_FLAGS="-O0" \
  -DVELDRA_LIBRARY_UNITY=ON -DVELDRA_BUILD_BENCHMARKS=OFF -DVELDRA_TEST_SHARDS="$shards"
cmake --build "$release" --parallel "$jobs"

export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
# A smoke run of the file readers' fuzz targets, which the sanitizer build
# holds already: 20 seconds each, since its libraries (-O1) run a few
# thousand inputs in that time; a long run is the same script with more
# seconds (README, Commands).
stage "fuzz runs"
scripts/fuzz.sh 20

# Test programs that need a display start a virtual X server each
# (scripts/xserver.sh, named in their CTest commands).
stage "sanitizer tests"
(cd "$asan" && ctest --output-on-failure --parallel "$jobs" --timeout 600)
stage "release tests"
cd "$release"
ctest --output-on-failure --parallel "$jobs" --timeout 600
stage "done"
