#!/usr/bin/env bash
# Makes the packages and tries them as a user would: the Debian package is installed on this
# machine with apt-get, its programs are run from the installed paths, and it is removed
# again; the Windows zip is unpacked and its converter run under Wine. Not as root, it
# installs and removes with sudo.
# Usage: tools/check-packages.sh LINUX_BUILD WINDOWS_BUILD
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
linux=$(cd "$1" && pwd)
windows=$(cd "$2" && pwd)

apt=(apt-get -y -qq -o DPkg::Lock::Timeout=600)
[ "$(id -u)" -ne 0 ] && apt=(sudo "${apt[@]}")
work=$(mktemp -d)
installed=no
finish() {
  if [ "$installed" = yes ]; then
    "${apt[@]}" remove brenlock >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
}
trap finish EXIT
export XDG_CONFIG_HOME="$work/config"  # the programs' settings folder, not the user's

# same_as_golden FOLDER: the sample's project and data files as the tests expect them.
same_as_golden() {
  for file in cave.mak ENTRANCE.dat NORTH_BRANCH.dat LOWER_LEVEL.dat; do
    cmp -s "$1/$file" "$top/tests/app/data/cave/$file" || {
      echo "check-packages: $1/$file differs from the expected file" >&2
      return 1
    }
  done
}

# The Debian package.
rm -f "$linux"/brenlock_*.deb
(cd "$linux" && cpack -G DEB >"$work/cpack-deb.log" 2>&1) || { cat "$work/cpack-deb.log"; exit 1; }
deb=$(echo "$linux"/brenlock_*_amd64.deb)
dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6' || { echo "check-packages: $deb declares no Qt 6" >&2; exit 1; }
installed=yes
"${apt[@]}" install "$deb" >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; exit 1; }
/usr/bin/brenlock-convert --version | grep -q '^Brenlock Version 5\.'
mkdir -p "$work/deb"
/usr/bin/brenlock-convert -q -o "$work/deb/cave.mak" "$top/samples/cave.plt"
same_as_golden "$work/deb/Recon"
/usr/bin/brenlock --help | grep -q '^Usage: brenlock \[PLOTFILE\]'
/usr/bin/brenlock --version | grep -q '^Brenlock Version 5\.'
# The window from the installed package, with its Qt plugins, shown on a virtual display.
xvfb-run -a /usr/bin/brenlock --screenshot "$work/window.png" "$top/samples/cave.plt" C >"$work/window.log" 2>&1 ||
  { cat "$work/window.log"; exit 1; }
[ -s "$work/window.png" ]
for page in brenlock-convert brenlock; do
  zcat "/usr/share/man/man1/$page.1.gz" | grep -q '^\.SH EXIT STATUS'
done
for file in /usr/share/applications/brenlock.desktop /usr/share/mime/packages/brenlock-plot.xml \
  /usr/share/brenlock/help/Brenlock.qhc /usr/share/doc/brenlock/README.md; do
  [ -s "$file" ] || { echo "check-packages: the package installed no $file" >&2; exit 1; }
done
"${apt[@]}" remove brenlock >/dev/null
installed=no
[ ! -e /usr/bin/brenlock-convert ] || { echo "check-packages: brenlock-convert is left after removal" >&2; exit 1; }

# The Windows zip: the converter and the README, nothing else; the converter runs from it.
rm -f "$windows"/brenlock-convert-*-win64.zip
(cd "$windows" && cpack -G ZIP >"$work/cpack-zip.log" 2>&1) || { cat "$work/cpack-zip.log"; exit 1; }
zip=$(echo "$windows"/brenlock-convert-*-win64.zip)
mkdir -p "$work/zip"
(cd "$work/zip" && cmake -E tar xf "$zip")
contents=$(cd "$work/zip" && find . -type f | sort | tr '\n' ' ')
folder=$(basename "$zip" .zip)
[ "$contents" = "./$folder/README.md ./$folder/brenlock-convert.exe " ] ||
  { echo "check-packages: $zip holds $contents" >&2; exit 1; }
export WINEPREFIX="$windows/wineprefix"
wine=$top/tools/wine.sh
"$wine" "$work/zip/$folder/brenlock-convert.exe" --version | grep -q '^Brenlock Version 5\.'
mkdir -p "$work/win"
"$wine" "$work/zip/$folder/brenlock-convert.exe" -q -o "$work/win/cave.mak" "$top/samples/cave.plt"
same_as_golden "$work/win/Recon"

echo "check-packages: $(basename "$deb") installed, tried and removed; $(basename "$zip") unpacked and tried"
