#!/bin/bash
# quilltool asset writes every embedded picture as a PNG that an independent reader decodes at
# the picture's size, with the pixels the program shows; unknown names and unwritable files end
# with one line and a non-zero status.
# Usage: quilltool_asset.sh QUILLTOOL
set -u
tool=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*"
    exit 1
}

check() {
    local name=$1 size=$2
    "$tool" asset "$name" --out "$work/$name.png" || fail "$name: exit status $?"
    [ "$(identify -format '%wx%h' "$work/$name.png")" = "$size" ] || fail "$name: not $size"
}

check skin1 800x600
check skin2 800x600
check readerfont 2048x28
check scrollerfont 1888x32
check pointer 23x11
"$tool" asset pointer --scale 3 --out "$work/big.png" || fail "scaled pointer"
[ "$(identify -format '%wx%h' "$work/big.png")" = "69x33" ] || fail "scaled pointer size"

# The pointer's hot spot is its outline colour; the corner past the arrow is transparent.
[ "$(convert "$work/pointer.png" -format '%[pixel:p{0,0}]' info:)" = "srgba(17,17,51,1)" ] ||
    fail "pointer hot spot: $(convert "$work/pointer.png" -format '%[pixel:p{0,0}]' info:)"
[ "$(convert "$work/pointer.png" -format '%[fx:p{10,10}.a]' info:)" = "0" ] || fail "transparent corner"

# The two skins are different pictures.
[ "$(compare -metric AE "$work/skin1.png" "$work/skin2.png" null: 2>&1)" != "0" ] || fail "skins equal"

"$tool" asset nosuchpicture --out "$work/x.png" 2>"$work/err" && fail "unknown name accepted"
[ "$(wc -l <"$work/err")" -eq 1 ] || fail "unknown name: not one line"
"$tool" asset skin1 --out "$work/missing/dir/x.png" 2>/dev/null && fail "unwritable path accepted"
echo "quilltool asset: all pictures written"
