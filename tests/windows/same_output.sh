#!/bin/bash
# The Windows quilltool against the native one, byte for byte: every song and every tune (30 s
# each), an intro frame and a page frame. Both make the pictures and the sound from one source, so
# a difference is the platform's: the size of a pointer or a long, the rounding of a sum, a pixel
# converter. Runs in the wine prefix the Windows tests share (tools/test-windows.sh).
# Usage: same_output.sh QUILLTOOL.EXE NATIVE_QUILLTOOL
set -u
exe=$1
native=$2
wine=${WINE:-/usr/lib/wine/wine64}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/exe" "$work/native"
dir=$("$wine" winepath -w "$work/exe" 2>/dev/null | tr -d '\r')
[ -n "$dir" ] || { echo "FAIL: winepath"; exit 1; }

failed=0
# Renders NAME with both programs (ARGS, then --out NAME in each folder) and compares the files.
both() {
    local name=$1
    shift
    "$wine" "$exe" "$@" --out "$dir\\$name" >/dev/null 2>"$work/exe.log" ||
        { echo "FAIL: quilltool.exe $* (status $?): $(tail -n 2 "$work/exe.log")"; failed=1; return; }
    "$native" "$@" --out "$work/native/$name" >/dev/null ||
        { echo "FAIL: quilltool $*"; failed=1; return; }
    if cmp -s "$work/exe/$name" "$work/native/$name"; then
        echo "same: $name ($(stat -c %s "$work/native/$name") bytes)"
    else
        echo "FAIL: $name differs: $(cmp "$work/exe/$name" "$work/native/$name" | head -n 1)"
        failed=1
    fi
}

for n in 1 2 3 4; do both "song$n.wav" song "$n" --seconds 30; done
for n in $(seq 12); do both "tune$n.wav" tune "$n" --seconds 30; done
# Five seconds in, the stars, the bars and the scroller have all moved.
both intro.png frame intro --time 5
# The second skin, scrolled: the other palette and a first row cut by the offset.
both page4.png pageframe --page 4 --skin 2 --top 10 --offset 7
exit "$failed"
