#!/usr/bin/env bash
# foldersync_test.sh <foundation_tests>: a save must make its rename
# durable. Under strace, the atomic writer's commit renames its temporary
# file over the target, then opens the target's folder and fsyncs it.
set -uo pipefail
tests=$1
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# The leak checker cannot run under a tracer.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
if ! strace -f -qq -e trace=openat,fsync,rename,renameat,renameat2 -o "$log" \
  "$tests" --gtest_filter='AtomicFileWriter.ReplacesAnOldFileKeepingItsPermissions' >/dev/null; then
  echo "FAIL: the writer's test failed under strace"
  exit 1
fi
# After the rename onto stack.sdf: an open of a folder, then an fsync of
# that descriptor.
if awk '
  /rename[a-z0-9]*\(.*\.veldra-.*\.tmp".*stack\.sdf".*= 0$/ { renamed = 1; next }
  renamed && /openat\(.*O_DIRECTORY.*= [0-9]+$/ { folder = $NF; next }
  renamed && folder != "" && $0 ~ ("fsync\\(" folder "\\) += 0$") { synced = 1 }
  END { exit synced ? 0 : 1 }' "$log"; then
  exit 0
fi
echo "FAIL: no fsync of the folder after the rename; the trace:"
cat "$log"
exit 1
