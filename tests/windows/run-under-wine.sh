#!/usr/bin/env bash
# Runs a Windows test program under Wine, headless, in a Wine prefix of its
# own that is made in a temporary folder and removed afterwards. Exits with
# the program's exit code.
# Usage: run-under-wine.sh WINE WINESERVER PROGRAM.exe
set -euo pipefail
wine=$1
wineserver=$2
program=$3

prefix=$(mktemp -d "${TMPDIR:-/tmp}/quiltmark-wine.XXXXXX")
cleanup() {
  WINEPREFIX=$prefix "$wineserver" -k 2>/dev/null || true
  WINEPREFIX=$prefix "$wineserver" -w 2>/dev/null || true
  # Debian's Wine keeps the server's socket in a folder of its own under
  # /tmp and names it in the prefix; it goes too.
  local server=""
  [ -f "$prefix/wineserver" ] && server=$(cat "$prefix/wineserver")
  case $server in
    wine-*) [ -d "/tmp/$server" ] && rm -rf "/tmp/$server" ;;
  esac
  rm -rf "$prefix"
}
trap cleanup EXIT

export WINEPREFIX=$prefix
export WINEARCH=win32 # the program is 32-bit; a 32-bit prefix is made faster
export WINEDEBUG=-all
# Memory DCs need no display; no .NET or HTML engine is wanted in the prefix.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY

# Make the prefix first, without its chatter; the program's own output is
# what the test shows.
"$wine" wineboot --init >/dev/null 2>&1 || { echo "wine could not make a prefix" >&2; exit 1; }
cd "$(dirname "$program")"
"$wine" "$(basename "$program")"
