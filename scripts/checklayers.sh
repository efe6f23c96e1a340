#!/usr/bin/env bash
# checklayers.sh [root]: checks that every source of the checkout (or of the
# tree at root) includes only what its layer may use:
# - a header of its own layer or of a lower one (the layers are listed
#   below, lowest first; tests/<layer> and bench/<layer> count as <layer>,
#   tests/support as the top);
# - a header marked "// Internal to <folder>/." only from that folder and
#   its tests and benchmarks;
# - no Qt or OpenGL header outside app/.
# Prints each offending include as file:line and exits 1 if there is one.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

layers=(foundation numex foundation_random numeric geometry image stack processing statistics app)
declare -A rank
for i in "${!layers[@]}"; do rank[${layers[$i]}]=$i; done

# The random generator's sources live in foundation/ but form a library of
# their own above numex (a weighted draw takes a Vector<unsigned int>).
random_sources=(
  foundation/randomengine.h foundation/randomengine.cpp
  foundation/recommendedrandomengine.h foundation/recommendedrandomengine.cpp
  foundation/randomgenerator.h foundation/randomgenerator.cpp
)
declare -A library_of
for f in "${random_sources[@]}"; do library_of[$f]=foundation_random; done

# Sets `library` to the library a header or source belongs to.
library_of_path() {
  library=${library_of[$1]:-${1%%/*}}
}

# Sets `layer` to the layer whose rules a source follows (its library; for
# tests and benchmarks the highest library of the folder they mirror) and
# `home` to the folder whose internal headers it may include.
classify_source() {
  local path=$1 rest
  case $path in
    tests/support/*)
      layer=app
      home=support
      ;;
    tests/* | bench/*)
      rest=${path#*/}
      home=${rest%%/*}
      layer=$home
      if [[ $home == foundation ]]; then layer=foundation_random; fi
      ;;
    *)
      library_of_path "$path"
      layer=$library
      home=${path%%/*}
      ;;
  esac
}

folders=()
for layer in "${layers[@]}"; do
  [[ -d $layer ]] && folders+=("$layer")
done
for extra in tests bench; do
  [[ -d $extra ]] && folders+=("$extra")
done

declare -A internal
while IFS= read -r header; do
  internal[$header]=1
done < <(grep -rlE --include='*.h' '^// Internal to [a-z_]+/\.' "${folders[@]}" || true)

failures=0
report() {
  echo "$1" >&2
  failures=$((failures + 1))
}

while IFS=: read -r source line text; do
  classify_source "$source"
  [[ -n ${rank[$layer]:-} ]] || continue
  if [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([a-z_]+)/([^\"]+)\" ]]; then
    target="${BASH_REMATCH[1]}/${BASH_REMATCH[2]}"
    library_of_path "$target"
    [[ -n ${rank[$library]:-} ]] || continue
    if ((rank[$library] > rank[$layer])); then
      report "$source:$line: includes $target, a header of $library, which lies above $layer"
    elif [[ -n ${internal[$target]:-} && ${target%%/*} != "$home" ]]; then
      report "$source:$line: includes $target, a header internal to ${target%%/*}/"
    fi
  elif [[ $layer != app && $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<(Q[A-Za-z]*|GL/|qopengl)[^\>]*\> ]]; then
    report "$source:$line: includes a Qt or OpenGL header outside app/"
  fi
done < <(grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include' "${folders[@]}" | sort -t: -k1,1 -k2,2n)

if ((failures > 0)); then
  echo "Layer check: $failures include(s) break the layering" >&2
  exit 1
fi
