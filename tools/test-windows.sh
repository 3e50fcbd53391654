#!/bin/sh
# Runs the Windows build's tests (CTest starts each test program under wine64) in a wine prefix
# of their own, made in a scratch folder and removed afterwards with everything wine left there.
# The end-to-end runs make prefixes of their own.
# Usage: tools/test-windows.sh BUILD_DIR JOBS
set -u
build=$1
jobs=$2
scratch=$(mktemp -d)
export HOME="$scratch/home" WINEPREFIX="$scratch/prefix" WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
mkdir -p "$HOME" "$WINEPREFIX"
cleanup() {
    /usr/lib/wine/wineserver64 -k 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT
# One server for the whole run, started before anything else uses the prefix: each test program
# then starts quickly, and none connects to a server that is just ending because the last program
# before it has gone.
/usr/lib/wine/wineserver64 -p
/usr/lib/wine/wine64 wineboot --init >/dev/null 2>&1
# A crash would open a dialog that waits for ever: it ends the program instead.
/usr/lib/wine/wine64 reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 \
    /f >/dev/null 2>&1
ctest --test-dir "$build" --output-on-failure -j "$jobs"
status=$?
exit $status
