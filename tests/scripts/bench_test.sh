#!/usr/bin/env bash
# Runs bench.sh on a tree of its own whose build holds two copies of a
# benchmark program (the first argument) whose first benchmark fails its
# check and whose second passes: bench.sh ends non-zero and names the
# program and the benchmark, yet runs the other benchmark and program; it
# hands its arguments to every program.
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

expect "failed checks, named with their programs" 1 2 "first/first_bench: FailingCheck/iterations:1 failed
second/second_bench: FailingCheck/iterations:1 failed" ""
expect "a filter leaving out the failing benchmark" 0 2 "" "FailingCheck" --benchmark_filter=Passing
expect "a failed check in another output format" 1 0 "first/first_bench: FailingCheck/iterations:1 failed" "" \
  --benchmark_format=json

exit $((failures > 0))
