#!/usr/bin/env bash
# Runs scripts/checklayers.sh on small trees: a sound one passes, and each
# kind of broken include fails naming its file and line.
set -uo pipefail
checker="$(cd "$(dirname "$0")/../.." && pwd)/scripts/checklayers.sh"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
failures=0

# A tree of three layers in which every include is allowed.
make_tree() {
  rm -rf "$tree"/*
  mkdir -p "$tree"/{foundation,numex,geometry,tests/geometry,tests/support}
  printf '#pragma once\n' >"$tree/foundation/exception.h"
  printf '// Internal to numex/.\n#pragma once\n' >"$tree/numex/kernel.h"
  printf '#include "numex/kernel.h"\n#include "foundation/exception.h"\n' >"$tree/numex/vector.cpp"
  printf '#pragma once\n#include "numex/vector.h"\n' >"$tree/geometry/shape.h"
  printf '#include <vector>\n#include "geometry/shape.h"\n' >"$tree/tests/geometry/shape_test.cpp"
  printf '#include "geometry/shape.h"\n' >"$tree/tests/support/helper.h"
}

# expect <name> <status> [text]: runs the checker on the tree and compares.
expect() {
  local name=$1 status=$2 text=${3:-} output actual
  output=$("$checker" "$tree" 2>&1)
  actual=$?
  if [[ $actual != "$status" ]]; then
    echo "FAIL $name: status $actual, expected $status; output: $output"
    failures=$((failures + 1))
  elif [[ -n $text && $output != *"$text"* ]]; then
    echo "FAIL $name: output lacks '$text': $output"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

make_tree
expect "sound tree" 0

make_tree
printf '#pragma once\n\n#include "geometry/shape.h"\n' >"$tree/numex/vector.h"
expect "include of a higher layer" 1 "numex/vector.h:3: includes geometry/shape.h"

make_tree
printf '#include "numex/kernel.h"\n' >>"$tree/geometry/shape.h"
expect "internal header from outside" 1 "geometry/shape.h:3: includes numex/kernel.h, a header internal to numex/"

make_tree
printf '#include "numex/kernel.h"\n' >"$tree/tests/support/helper.h"
expect "internal header from the shared test helpers" 1 "tests/support/helper.h:1"

make_tree
mkdir -p "$tree/tests/numex"
printf '#include "numex/kernel.h"\n' >"$tree/tests/numex/kernel_test.cpp"
expect "internal header from its own tests" 0

make_tree
printf '#include <QWidget>\n' >>"$tree/geometry/shape.h"
expect "Qt outside app" 1 "geometry/shape.h:3: includes a Qt or OpenGL header outside app/"

make_tree
printf '#include "foundation/randomgenerator.h"\n' >"$tree/foundation/exception.cpp"
printf '#include "numex/vector.h"\n' >"$tree/foundation/randomgenerator.h"
expect "random generator above numex, foundation below it" 1 \
  "foundation/exception.cpp:1: includes foundation/randomgenerator.h, a header of foundation_random"

make_tree
mkdir -p "$tree"/app/{core,views,shell} "$tree/tests/app/core"
printf '#pragma once\n#include "geometry/shape.h"\n' >"$tree/app/core/stack.h"
printf '#include "app/core/stack.h"\n' >"$tree/app/views/canvas.cpp"
printf '#include "app/views/canvas.h"\n#include "app/core/stack.h"\n' >"$tree/app/shell/window.cpp"
expect "app parts including lower parts" 0

printf '#include "app/shell/window.h"\n' >"$tree/app/views/slice.cpp"
expect "app part including a higher part" 1 \
  "app/views/slice.cpp:1: includes app/shell/window.h, a header of app/shell"

make_tree
mkdir -p "$tree"/app/{core,views} "$tree/tests/app/core"
printf '#include "app/views/canvas.h"\n' >"$tree/tests/app/core/stack_test.cpp"
expect "app tests follow the part they mirror" 1 "tests/app/core/stack_test.cpp:1"

exit $((failures > 0))
