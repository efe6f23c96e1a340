#!/usr/bin/env bash
# makedemo.sh [folder]: builds makedemostack (Release, in build/release) and
# writes the demo stack into the folder (default: demo-stack at the
# checkout's root); open it with ./run.sh <folder>/demo.sdf.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
folder=${1:-$root/demo-stack}
"$root/scripts/setup.sh"
build="$root/build/release"
"$root/scripts/configure.sh" "$build" -DCMAKE_BUILD_TYPE=Release \
  -DVELDRA_BUILD_TESTS=OFF -DVELDRA_BUILD_BENCHMARKS=OFF > /dev/null
cmake --build "$build" --target makedemostack --parallel "${VELDRA_JOBS:-$(nproc)}"
"$build/demo/makedemostack" "$folder"
