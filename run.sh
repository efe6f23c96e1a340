#!/usr/bin/env bash
# Builds Veldra (Release, in build/release) and starts it; every argument
# is a stack description file to open.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/setup.sh"
build="$root/build/release"
"$root/scripts/configure.sh" "$build" -DCMAKE_BUILD_TYPE=Release \
  -DVELDRA_BUILD_TESTS=OFF -DVELDRA_BUILD_BENCHMARKS=OFF > /dev/null
cmake --build "$build" --target veldra --parallel "${VELDRA_JOBS:-$(nproc)}"
exec "$build/app/veldra" "$@"
