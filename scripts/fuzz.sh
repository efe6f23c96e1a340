#!/usr/bin/env bash
# fuzz.sh [seconds]: builds the libFuzzer targets of fuzz/ in the sanitizer
# build (build/asan, configured as ./test.sh does) and runs each for the
# given number of seconds (default 5), starting from seeds made here with
# the TIFF tools, from the stack descriptions of tests/data and from the
# corpus that earlier runs kept in build/asan/fuzz/corpus. Exits non-zero on
# a finding; the crashing input is left in build/asan/fuzz/findings.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-5}
targets=(imagefile_fuzz voxelfile_fuzz stackfile_fuzz)

export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=true
"$root/scripts/configure.sh" --sanitizer >/dev/null
cmake --build "$root/build/asan" --target "${targets[@]}" --parallel "${VELDRA_JOBS:-$(nproc)}"
build="$root/build/asan/fuzz"

seeds="$build/seeds"
rm -rf "$seeds"
mkdir -p "$seeds/image" "$seeds/voxel" "$seeds/stack" "$build/findings"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
head -c 96 /dev/urandom >"$work/grey.raw"
raw2tiff -w 12 -l 8 -b 1 -d byte -p minisblack "$work/grey.raw" "$seeds/image/grey.tif"
raw2tiff -w 4 -l 8 -b 3 -d byte -p rgb "$work/grey.raw" "$seeds/image/rgb.tif"
raw2tiff -w 6 -l 8 -b 1 -d short -p miniswhite "$work/grey.raw" "$seeds/image/white16.tif"
tiffcp -c lzw "$seeds/image/grey.tif" "$seeds/image/lzw.tif"
tiffcp -c zip -B "$seeds/image/rgb.tif" "$seeds/image/zip.tif"
tiffmedian -C 16 "$seeds/image/rgb.tif" "$seeds/image/palette.tif"
{ printf '0000abcdefgh'; head -c 262144 /dev/zero; } >"$seeds/image/a.img"
# A format-1 float volume of 2 x 2 x 2 and a format-0 one of 1 x 3 x 1.
{ printf '\0\0\0\0\0\0\0\0\0\0\0\0\1\0\0\0\5\0\0\0\2\0\0\0\2\0\0\0\2\0\0\0\372\377\377\377'
  printf '\0\0\0\77\0\0\0\77\0\0\0\100'; head -c 32 /dev/urandom; } >"$seeds/voxel/float.vm"
{ printf '\1\0\0\0\3\0\0\0\1\0\0\0'; head -c 12 /dev/urandom; } >"$seeds/voxel/format0.vm"

# The stack descriptions written by hand for the tests.
cp "$root"/tests/data/stack/*.sdf "$seeds/stack/"

# The targets run side by side, each for the given seconds, so that the
# stage lasts that long once rather than once per target.
pids=()
for target in "${targets[@]}"; do
  kind=${target%%file_fuzz}
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  dictionary=()
  [ -f "$root/fuzz/$target.dict" ] && dictionary=(-dict="$root/fuzz/$target.dict")
  "$build/$target" "${dictionary[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$build/findings/$target-" -print_final_stats=1 \
    "$corpus" "$seeds/$kind" 2>"$build/$target.log" &
  pids+=($!)
done
status=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  echo "=== $target, $seconds s"
  if ! wait "${pids[$i]}"; then
    tail -n 60 "$build/$target.log"
    status=1
  else
    grep -E "^stat::number_of_executed_units|^Done" "$build/$target.log" || true
  fi
done
exit $status
