#!/bin/bash
# Each Windows program is one file that needs no DLL beyond Windows' own: its import table names
# only system libraries, and the program opens its sound and display libraries itself.
# Usage: imports.sh PROGRAM.exe...
set -u
system="kernel32.dll msvcrt.dll user32.dll gdi32.dll winmm.dll advapi32.dll"
for exe in "$@"; do
    imports=$(x86_64-w64-mingw32-objdump -p "$exe" |
        awk '/DLL Name:/ { print tolower($3) }' | sort -u)
    [ -n "$imports" ] || { echo "FAIL: $exe imports nothing"; exit 1; }
    for dll in $imports; do
        case " $system " in
            *" $dll "*) ;;
            *) echo "FAIL: $exe imports $dll"; exit 1 ;;
        esac
    done
    echo "$(basename "$exe"): $(echo $imports)"
done
echo "ok"
