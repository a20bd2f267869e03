#!/usr/bin/env bash
# Runs the Windows converter under Wine and the Linux one on the same plot files and checks that
# they agree: the project and survey data files byte for byte, the exit codes, and what --list,
# --show and the error messages print (line ends aside: Windows ends printed lines with CR LF).
# Usage: tools/compare-windows.sh LINUX_BUILD WINDOWS_BUILD
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
linux=$(cd "$1" && pwd)/app/brenlock-convert
windows=$(cd "$2" && pwd)/app/brenlock-convert.exe
plotgen=$(cd "$1" && pwd)/tools/brenlock-plotgen

# Wine as the Windows build's tests run it: headless, quiet, with the build folder's own prefix.
export WINEPREFIX
WINEPREFIX=$(cd "$2" && pwd)/wineprefix
export LC_ALL=C.UTF-8
wine=$top/tools/wine.sh

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Settings folders of their own (nothing in them: the units do not change what is written).
export XDG_CONFIG_HOME="$work/config"
# Wine's first start in a new prefix prints its own messages: not amid the converter's.
"$wine" "$windows" --version >/dev/null 2>&1

# The plots: the sample, the reader's fixture of every record, a larger generated cave, sections
# named after Windows devices and with a byte above 127, a malformed plot, and the sample again
# in a folder named with non-ASCII letters (also where its project goes).
mkdir -p "$work/plots"
cp "$top/samples/cave.plt" "$top/tests/plot/data/every_record.plt" "$work/plots/"
"$plotgen" --seed 3 --draws 5000 --sections 6 -o "$work/plots/generated.plt"
printf 'SCON\r\nN A D 1 1 2000\r\nM 0 0 0 SA1\r\nD 10 2 1 SA2\r\nX 0 10 0 2 0 1\r\nSaux.x\r\nN B D 1 2 2001\r\nM 0 0 0 SB1\r\nD 3 4 5 SB2\r\nX 0 3 0 4 0 5\r\nSH\xf6hle\r\nN C D 5 6 2002\r\nM 1 1 1 SC1\r\nD 2 2 2 SC2\r\nX 1 2 1 2 1 2\r\n\x1a' \
  >"$work/plots/devices.plt"
printf 'SMAIN\r\nN A D 1 1 2000\r\nM 0 0 x SA1\r\n' >"$work/plots/malformed.plt"
unicode="H$(printf '\xc3\xb6')hle $(printf '\xce\xa3\xcf\x80\xce\xae\xce\xbb\xce\xb1\xce\xb9\xce\xbf')"
mkdir -p "$work/plots/$unicode"
cp "$top/samples/cave.plt" "$work/plots/$unicode/cave.plt"

failures=0
fail() {
  echo "compare-windows: $*" >&2
  failures=$((failures + 1))
}

# run SYSTEM OUT ERR ARGS...: runs one converter; prints its exit code.
run() {
  local system=$1 out=$2 err=$3
  shift 3
  local code=0
  if [ "$system" = linux ]; then
    "$linux" "$@" >"$out" 2>"$err" || code=$?
  else
    "$wine" "$windows" "$@" >"$out" 2>"$err" || code=$?
    sed -i 's/\r$//' "$out" "$err"
  fi
  echo "$code"
}

compared=0
for plot in "$work"/plots/*.plt "$work/plots/$unicode/cave.plt"; do
  name=$(basename "$plot" .plt)
  [ "$(dirname "$plot")" = "$work/plots" ] || name=$(basename "$(dirname "$plot")")
  for system in linux windows; do
    out="$work/$system/$name"
    mkdir -p "$out"
    codes[0]=$(run $system "$out.list" "$out.list.err" --list "$plot")
    codes[1]=$(run $system "$out.show" "$out.show.err" --show 0/0 "$plot")
    codes[2]=$(run $system "$out.out" "$out.err" -q -o "$out/project.mak" "$plot")
    echo "${codes[*]}" >"$out.codes"
  done
  for what in codes list list.err show show.err out err; do
    cmp -s "$work/linux/$name.$what" "$work/windows/$name.$what" ||
      fail "$plot: $what differs: $(diff "$work/linux/$name.$what" "$work/windows/$name.$what" | head -5)"
  done
  # A name's byte above 127 is a letter of the ANSI code page on Windows (0xF6 is "ö" in the
  # Western one that Wine uses here), which Wine keeps in UTF-8 on Linux: the same name.
  if [ "$name" = devices ]; then
    mv "$work/windows/$name/Recon/H$(printf '\xc3\xb6')hle.dat" "$work/windows/$name/Recon/H$(printf '\xf6')hle.dat" ||
      fail "$plot: no data file H$(printf '\xc3\xb6')hle.dat"
  fi
  diff -r "$work/linux/$name" "$work/windows/$name" >/dev/null ||
    fail "$plot: the written files differ: $(diff -rq "$work/linux/$name" "$work/windows/$name" | head -5)"
  compared=$((compared + 1))
done

# The written files are really there (a comparison of two empty folders proves nothing).
for file in cave/Recon/project.mak generated/Recon/project.mak devices/Recon/CON_.dat devices/Recon/aux_.x.dat \
  "$unicode/Recon/ENTRANCE.dat"; do
  [ -s "$work/windows/$file" ] || fail "the Windows converter wrote no $file"
done
grep -q '^0 ENTRANCE: 7 surveys, 83 shots$' "$work/windows/cave.list" || fail "cave.plt: --list printed no sections"
[ "$(cat "$work/windows/malformed.codes")" = "1 1 1" ] || fail "malformed.plt: exit codes $(cat "$work/windows/malformed.codes")"

[ "$failures" -eq 0 ] || exit 1
echo "compare-windows: $compared plot files converted alike by the Windows and the Linux converter"
