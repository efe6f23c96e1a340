#!/usr/bin/env bash
# Installs what is missing, builds Veldra in Release (in build/bench, a folder
# of its own, so that ./run.sh does not flip its options) and runs every benchmark.
# Extra arguments go to each benchmark (e.g. --benchmark_filter=Median).
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
cd "$root"

scripts/setup.sh

export CCACHE_BASEDIR="$root"
# Debug information names the build folder; leaving it out of the hash lets
# every checkout of the same sources share cached objects.
export CCACHE_NOHASHDIR=true
build="$root/build/bench"
scripts/configure.sh "$build" -DCMAKE_BUILD_TYPE=Release -DVELDRA_BUILD_TESTS=OFF
cmake --build "$build" --parallel "$(nproc)"

status=0
while IFS= read -r bench; do
  echo "=== ${bench#"$build"/}"
  case $bench in
    # The windows' benchmarks draw through OpenGL on an X server of their own.
    "$build"/bench/app/*) QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 2560x1600x24" "$bench" "$@" || status=1 ;;
    *) "$bench" "$@" || status=1 ;;
  esac
done < <(find "$build/bench" -type f -name '*_bench' -perm -u+x | sort)
exit $status
