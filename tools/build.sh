#!/usr/bin/env bash
# Configures and builds a build folder quietly: the compiler's output is shown only when it has
# something to say (a warning or an error). The folder is configured when it is new and again
# whenever the options differ from those it was last configured with here.
# Usage: tools/build.sh BUILD_DIR [TARGET...] -- [CMAKE_OPTIONS...]
set -euo pipefail
dir=$1; shift
targets=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do targets+=("$1"); shift; done
[ "${1:-}" = "--" ] && shift
top=$(cd "$(dirname "$0")/.." && pwd)
options="$*"
if [ ! -f "$dir/build.ninja" ] || [ "$(cat "$dir/.brenlock-options" 2>/dev/null)" != "$options" ]; then
  cmake -S "$top" -B "$dir" -G Ninja "$@" >"$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; exit 1; }
  rm -f "$dir.configure.log"
  printf '%s\n' "$options" >"$dir/.brenlock-options"
fi
log=$(mktemp)
args=()
[ ${#targets[@]} -gt 0 ] && args=(--target "${targets[@]}")
if ! cmake --build "$dir" "${args[@]}" >"$log" 2>&1; then
  cat "$log"; rm -f "$log"; exit 1
fi
grep -E 'warning:|error:' "$log" >/dev/null && cat "$log"
rm -f "$log"
exit 0
