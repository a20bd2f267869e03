#!/usr/bin/env bash
# Fails when a source of a layer includes a header of a layer above it, a file outside the layers,
# or (below ui/) a Qt header. The build enforces the same for what it compiles; this check also
# covers code that the build leaves out (other platforms, other options).
# Usage: tools/check-layers.sh
set -euo pipefail
cd "$(dirname "$0")/.."

# The layers, bottom to top: each may include itself and the layers before it. A new layer goes
# here in its place (see docs/DEVELOPING.md).
layers=(containers settings plot view survey writers check app ui app/gui)
first_qt_layer=ui

# The layer of a path from the source root (the longest folder that holds it), or nothing.
layer_of() {
  local path=$1 best="" l
  for l in "${layers[@]}"; do
    if [[ $path == "$l"/* && ${#l} -gt ${#best} ]]; then best=$l; fi
  done
  printf '%s' "$best"
}

rank_of() {
  local i
  for i in "${!layers[@]}"; do
    if [ "${layers[$i]}" = "$1" ]; then
      echo "$i"
      return
    fi
  done
  echo -1
}

qt_rank=$(rank_of "$first_qt_layer")
failures=0
fail() {
  echo "layers: $1"
  failures=$((failures + 1))
}

while read -r file; do
  layer=$(layer_of "$file")
  [ -n "$layer" ] || continue
  rank=$(rank_of "$layer")
  folder=$(dirname "$file")
  while IFS=: read -r line text; do
    if [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
      include=${BASH_REMATCH[1]}
      # A quoted name is looked up beside the including file first, then from the source root.
      if [ -e "$folder/$include" ]; then
        target=$(realpath -m --relative-to=. "$folder/$include")
      else
        target=$(realpath -m --relative-to=. "$include")
      fi
      target_layer=$(layer_of "$target")
      if [ -z "$target_layer" ]; then
        fail "$file:$line: includes \"$include\", which is in no layer"
      elif [ "$(rank_of "$target_layer")" -gt "$rank" ]; then
        fail "$file:$line: includes \"$include\" of $target_layer/, a layer above $layer/"
      fi
    elif [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<(Q[^>]*)\> ]]; then
      if [ "$rank" -lt "$qt_rank" ]; then
        fail "$file:$line: includes <${BASH_REMATCH[1]}>: Qt is for $first_qt_layer/ and above only"
      fi
    fi
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include' "$file" || true)
done < <(git ls-files '*.h' '*.cpp')

if [ "$failures" -gt 0 ]; then
  echo "layers: the order is ${layers[*]}; see docs/DEVELOPING.md"
  exit 1
fi
