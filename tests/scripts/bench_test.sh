#!/usr/bin/env bash
# Runs bench.sh on a tree of its own whose build holds two copies of a
# benchmark program (the first argument) whose first benchmark fails its
# check, whose second cannot set up its fixture and whose third passes:
# bench.sh ends non-zero and names the programs and the benchmarks, yet runs
# the other benchmarks and programs; it hands its arguments to every
# program, and ends non-zero when they ran nothing.
set -uo pipefail
fixture=$1
script="$(cd "$(dirname "$0")/../.." && pwd)/bench.sh"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
failures=0

# bench.sh beside stand-ins for the installation, the configuration and the
# build, which would otherwise build the whole program.
mkdir -p "$tree"/{scripts,bin} "$tree"/build/bench/bench/{first,second}
cp "$script" "$tree/bench.sh"
for stub in scripts/setup.sh scripts/configure.sh bin/cmake; do
  printf '#!/bin/sh\n' >"$tree/$stub"
  chmod +x "$tree/$stub"
done
cp "$fixture" "$tree/build/bench/bench/first/first_bench"
cp "$fixture" "$tree/build/bench/bench/second/second_bench"

# expect <name> <status> <lines of PassingCheck> <texts present, one a line>
#        <text absent or ""> [arguments]: runs bench.sh with the arguments and
# compares.
expect() {
  local name=$1 status=$2 passing=$3 texts=$4 absent=$5 output actual ran text missing=""
  shift 5
  output=$(PATH="$tree/bin:$PATH" "$tree/bench.sh" "$@" 2>&1)
  actual=$?
  ran=$(grep -c '^PassingCheck' <<<"$output")
  while IFS= read -r text; do
    [[ -n $text && $output != *"$text"* ]] && missing=$text
  done <<<"$texts"
  if [[ $actual != "$status" ]]; then
    echo "FAIL $name: status $actual, expected $status; output: $output"
    failures=$((failures + 1))
  elif [[ $ran != "$passing" ]]; then
    echo "FAIL $name: PassingCheck reported $ran times, expected $passing; output: $output"
    failures=$((failures + 1))
  elif [[ -n $missing ]]; then
    echo "FAIL $name: output lacks '$missing': $output"
    failures=$((failures + 1))
  elif [[ -n $absent && $output == *"$absent"* ]]; then
    echo "FAIL $name: output has '$absent': $output"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

matchedNothing="bench.sh: no benchmark matched the filter in any program"
expect "failed checks and set-ups, named with their programs" 1 2 \
  "first/first_bench: FailingCheck/iterations:1 failed: the result was wrong
first/first_bench: FailingSetUp/iterations:1 failed: the set-up failed: the window was never shown
second/second_bench: FailingCheck/iterations:1 failed
second/second_bench: FailingSetUp/iterations:1 failed" ""
expect "a filter leaving out the failing benchmarks" 0 2 "" "Failing" --benchmark_filter=Passing
expect "a failed check in another output format" 1 0 "first/first_bench: FailingCheck/iterations:1 failed" "" \
  --benchmark_format=json
expect "a filter that is not a valid expression" 1 0 "Could not compile benchmark re" "$matchedNothing" \
  '--benchmark_filter=['
expect "a filter that matches nothing anywhere" 1 0 "Failed to match any benchmarks
$matchedNothing" "" --benchmark_filter=NoSuchBenchmark

# A third program, none of whose benchmarks the filter picks, which ends as
# the programs above do when theirs match nothing (the case just above):
# the others ran, so that is no failure.
mkdir "$tree/build/bench/bench/third"
printf '#!/bin/sh\nexit 77\n' >"$tree/build/bench/bench/third/third_bench"
chmod +x "$tree/build/bench/bench/third/third_bench"
expect "a filter that matches in some programs only" 0 2 "" "$matchedNothing" --benchmark_filter=Passing
expect "a filter that matches in no program" 1 0 "$matchedNothing" "" --benchmark_filter=NoSuchBenchmark

exit $((failures > 0))
