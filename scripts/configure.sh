#!/usr/bin/env bash
# configure.sh <build-dir> <cmake args...>: configures a Ninja build of the
# checkout, with ccache keyed on paths relative to the checkout.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$1
shift
export CCACHE_BASEDIR="$root"
cmake -S "$root" -B "$build" -G Ninja "$@"
