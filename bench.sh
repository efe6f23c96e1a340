#!/usr/bin/env bash
# Installs what is missing, builds Veldra in Release and runs every benchmark.
# Extra arguments go to each benchmark (e.g. --benchmark_filter=Median).
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
cd "$root"

scripts/setup.sh

export CCACHE_BASEDIR="$root"
# Debug information names the build folder; leaving it out of the hash lets
# every checkout of the same sources share cached objects.
export CCACHE_NOHASHDIR=true
build="$root/build/release"
scripts/configure.sh "$build" -DCMAKE_BUILD_TYPE=Release -DVELDRA_BUILD_TESTS=OFF
cmake --build "$build" --parallel "$(nproc)"

status=0
while IFS= read -r bench; do
  echo "=== ${bench#"$build"/}"
  "$bench" "$@" || status=1
done < <(find "$build/bench" -type f -name '*_bench' -perm -u+x | sort)
exit $status
