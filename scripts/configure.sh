#!/usr/bin/env bash
# configure.sh <build-dir> <cmake args...>: configures a Ninja build of the
# checkout. Build with CCACHE_BASEDIR set to the checkout (as test.sh and
# bench.sh do) so that ccache keys on paths relative to it.
# configure.sh --sanitizer [cmake args...]: configures build/asan, the
# sanitizer build of ./test.sh, which also holds the fuzz targets that
# scripts/fuzz.sh runs: clang (libFuzzer comes with it), AddressSanitizer
# and UndefinedBehaviorSanitizer, libraries at -O1 and test programs at -O0.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [[ $1 == --sanitizer ]]; then
  shift
  set -- "$root/build/asan" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DVELDRA_SANITIZE=ON -DVELDRA_FUZZ=ON \
    -DVELDRA_TEST_CXX_FLAGS="-O0 -g1" -DVELDRA_BUILD_BENCHMARKS=OFF "$@"
fi
build=$1
shift
# A folder made by another compiler (clang, or the default one) cannot
# change it in place: it is made anew.
wants_clang=false
for arg in "$@"; do
  [[ $arg == -DCMAKE_CXX_COMPILER=*clang++ ]] && wants_clang=true
done
if [[ -f $build/CMakeCache.txt ]]; then
  has_clang=false
  grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++' "$build/CMakeCache.txt" && has_clang=true
  [[ $has_clang == "$wants_clang" ]] || rm -rf "$build"
fi
cmake -S "$root" -B "$build" -G Ninja "$@"
