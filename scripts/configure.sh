#!/usr/bin/env bash
# configure.sh <build-dir> <cmake args...>: configures a Ninja build of the
# checkout. Build with CCACHE_BASEDIR set to the checkout (as test.sh and
# bench.sh do) so that ccache keys on paths relative to it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$1
shift
cmake -S "$root" -B "$build" -G Ninja "$@"
