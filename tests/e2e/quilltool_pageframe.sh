#!/bin/bash
# quilltool pageframe composes a page over its skin: the PNG equals the skin picture outside the
# text window and differs inside it; the two skins give different frames; a page scrolled to
# another line gives another frame; bad arguments end with one line and a non-zero status.
# Usage: quilltool_pageframe.sh QUILLTOOL
set -u
tool=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*"
    exit 1
}

differing() { compare -metric AE "$1" "$2" null: 2>&1; }

# The text window is x 20..770, y 192..570; mask it out of both pictures before comparing.
outside_window() { convert "$1" -fill black -draw "rectangle 20,192 770,570" "$2"; }

for skin in 1 2; do
    "$tool" asset "skin$skin" --out "$work/skin$skin.png" || fail "skin $skin picture"
    "$tool" pageframe --page 11 --skin "$skin" --out "$work/p11_$skin.png" || fail "page 11 skin $skin"
    [ "$(identify -format '%wx%h' "$work/p11_$skin.png")" = "800x600" ] || fail "frame size"
    outside_window "$work/skin$skin.png" "$work/a.png"
    outside_window "$work/p11_$skin.png" "$work/b.png"
    [ "$(differing "$work/a.png" "$work/b.png")" = "0" ] || fail "skin $skin changed outside the window"
    [ "$(differing "$work/skin$skin.png" "$work/p11_$skin.png")" != "0" ] || fail "skin $skin: no text"
done
[ "$(differing "$work/p11_1.png" "$work/p11_2.png")" != "0" ] || fail "skins give equal frames"

"$tool" pageframe --page 4 --top 700 --out "$work/p4.png" || fail "page 4 at line 700"
"$tool" pageframe --page 4 --out "$work/p4top.png" || fail "page 4 at its top"
[ "$(differing "$work/p4.png" "$work/p4top.png")" != "0" ] || fail "--top has no effect"

for args in "--page 0" "--page 21" "--page x" "--page 19 --top 1" "--page 3 --skin 3" \
    "--page 3 --offset 13" "--page 3 --bogus"; do
    # shellcheck disable=SC2086
    "$tool" pageframe $args --out "$work/x.png" 2>"$work/err" && fail "accepted $args"
    [ "$(wc -l <"$work/err")" -eq 1 ] || fail "$args: not one line"
done
"$tool" pageframe --page 3 2>"$work/err" && fail "no --out accepted"
"$tool" pageframe --page 3 --out "$work/missing/dir/x.png" 2>/dev/null && fail "unwritable path accepted"
"$tool" pageframe --help | grep -q -- "--page" || fail "no help"
echo "quilltool pageframe: frames composed"
