#!/usr/bin/env bash
# Configures (once) and builds a build folder quietly: the compiler's output is shown only when
# it has something to say (a warning or an error).
# Usage: tools/build.sh BUILD_DIR [TARGET...] -- [CMAKE_OPTIONS...]
set -euo pipefail
dir=$1; shift
targets=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do targets+=("$1"); shift; done
[ "${1:-}" = "--" ] && shift
top=$(cd "$(dirname "$0")/.." && pwd)
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S "$top" -B "$dir" -G Ninja "$@" >"$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; exit 1; }
  rm -f "$dir.configure.log"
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
