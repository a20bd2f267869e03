#!/usr/bin/env bash
# Installs the Debian packages Brenlock needs that this machine lacks. Prints nothing when all
# are present. Sourced by ./run and ./test; usable alone: tools/deps.sh [build|test|all]
set -euo pipefail

brenlock_packages() {
  local build=(cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-tools-dev qt6-tools-dev-tools qt6-svg-dev libqt6sql6-sqlite libgl-dev)
  local test=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth fonts-dejavu-core
    clang-14 libclang-rt-14-dev clang-format hyperfine time
    g++-mingw-w64-x86-64-posix wine64 googletest dpkg-dev
    survex)  # survex: the survey processor that the check's proof feeds the written project to
  case "${1:-all}" in
    build) printf '%s\n' "${build[@]}" ;;
    *) printf '%s\n' "${build[@]}" "${test[@]}" ;;
  esac
}

brenlock_install_deps() {
  local missing=() pkg
  while read -r pkg; do
    if [ "$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null)" != "install ok installed" ]; then
      missing+=("$pkg")
    fi
  done < <(brenlock_packages "${1:-all}")
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing missing packages: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq >/dev/null
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  brenlock_install_deps "${1:-all}"
fi
