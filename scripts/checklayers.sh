#!/usr/bin/env bash
# checklayers.sh [root]: checks that every source of the checkout (or of the
# tree at root) includes only what its layer may use:
# - a header of its own layer or of a lower one (the layers are listed
#   below, lowest first; tests/<layer> and bench/<layer> count as <layer>,
#   tests/support as the top);
# - a header marked "// Internal to <folder>/." only from that folder and
#   its tests and benchmarks;
# - no Qt or OpenGL header outside app/;
# - inside app/, a header of its own part of the program or of a lower one
#   (the parts are listed below, lowest first; tests/app/<part> counts as
#   <part>, tests/support as the top).
# Prints each offending include as file:line and exits 1 if there is one.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

layers=(foundation numex foundation_random numeric geometry image stack processing statistics demo app)
declare -A rank
for i in "${!layers[@]}"; do rank[${layers[$i]}]=$i; done

# The parts of the program in app/, lowest first; parts on one line may
# include each other.
app_parts=(core widgets views tools "models registration" render fusion shell)
declare -A part_rank
for i in "${!app_parts[@]}"; do
  for part in ${app_parts[$i]}; do part_rank[$part]=$i; done
done
top_part=$((${#app_parts[@]} - 1))

# Sets `part` to the rank of the app/ part whose rules a source follows, or
# to nothing for a source outside app/ and its tests.
classify_part() {
  local path=$1 rest name
  part=
  case $path in
    tests/support/*) part=$top_part ;;
    app/* | tests/app/* | bench/app/*)
      rest=${path#app/}
      rest=${rest#tests/app/}
      rest=${rest#bench/app/}
      name=${rest%%/*}
      part=${part_rank[$name]:-}
      ;;
  esac
}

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
    classify_part "$source"
    target_part_name=${target#app/}
    target_part_name=${target_part_name%%/*}
    if ((rank[$library] > rank[$layer])); then
      report "$source:$line: includes $target, a header of $library, which lies above $layer"
    elif [[ $library == app && -n $part && -n ${part_rank[$target_part_name]:-} ]] &&
      ((part_rank[$target_part_name] > part)); then
      report "$source:$line: includes $target, a header of app/$target_part_name, which lies above the part that includes it"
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
