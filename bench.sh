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

# A program ends 0, 1 when a benchmark failed its check or an argument (a
# filter that is not a valid expression) was refused, or 77 when the filter
# matched none of its benchmarks: normal for one program, a failure when it
# holds for every program, which then measured nothing.
status=0
matched=false
while IFS= read -r bench; do
  echo "=== ${bench#"$build"/}"
  ended=0
  case $bench in
    # The windows' benchmarks draw through OpenGL on an X server of their own.
    "$build"/bench/app/*) QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 2560x1600x24" "$bench" "$@" || ended=$? ;;
    *) "$bench" "$@" || ended=$? ;;
  esac
  case $ended in
    0) matched=true ;;
    77) ;;
    *) matched=true status=1 ;;
  esac
done < <(find "$build/bench" -type f -name '*_bench' -perm -u+x | sort)
if [[ $matched == false ]]; then
  echo "bench.sh: no benchmark matched the filter in any program" >&2
  status=1
fi
exit $status
