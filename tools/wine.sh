#!/usr/bin/env bash
# Runs a Windows program under Wine as the Windows build's tests do: headless (no display), quiet,
# in the prefix that WINEPREFIX names (the build folder's own), with that prefix's wineserver kept
# running for a minute after its last program ends. Programs started in quick succession (tests
# run in parallel, one step of a script after another) then never meet a server that is shutting
# down, which Wine reports as "recvmsg: Connection reset by peer" and the program's caller as a
# failure.
#   WINEPREFIX=FOLDER tools/wine.sh PROGRAM.exe [ARGUMENT...]
set -euo pipefail
: "${WINEPREFIX:?names the Wine prefix to run in}"
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
server=$(command -v wineserver || echo /usr/lib/wine/wineserver)
mkdir -p "$WINEPREFIX"
# A server already running for the prefix was started here too, and so persists alike. The server
# must not hold the program's output open: whoever reads it to its end would wait for the server.
"$server" -p60 </dev/null >/dev/null 2>&1 || true
exec "$wine" "$@"
