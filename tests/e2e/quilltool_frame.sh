#!/bin/bash
# quilltool frame intro writes an 800 x 600 PNG that an independent reader decodes; the same time
# gives the same picture, a later time a different one; bad arguments end with one line and a
# non-zero status.
# Usage: quilltool_frame.sh QUILLTOOL
set -u
tool=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*"
    exit 1
}

"$tool" frame --help | grep -q "usage: quilltool frame intro" || fail "--help"
for t in 0 3 3; do
    "$tool" frame intro --time $t --out "$work/f$t.$RANDOM.png" || fail "time $t: status $?"
done
for f in "$work"/*.png; do
    [ "$(identify -format '%wx%h' "$f")" = "800x600" ] || fail "$f is not 800x600"
done
pixels() { convert "$1" rgb:- | md5sum | cut -d' ' -f1; }
set -- "$work"/f3.*.png
[ "$(pixels "$1")" = "$(pixels "$2")" ] || fail "two renders at 3 s differ"
[ "$(pixels "$1")" != "$(pixels "$work"/f0.*.png)" ] || fail "0 s and 3 s look the same"
# Row 1 holds the top gradient's brightest blue.
[ "$(convert "$1" -crop 1x1+400+1 -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}')" = "#000096" ] ||
    fail "gradient row 1"

for args in "frame" "frame intro" "frame reader --out $work/x.png" \
    "frame intro --time -1 --out $work/x.png" "frame intro --time soon --out $work/x.png" \
    "frame intro --out /nonexistent/dir/x.png"; do
    lines=$("$tool" $args 2>&1 >/dev/null | wc -l)
    "$tool" $args >/dev/null 2>&1 && fail "'$args' succeeded"
    [ "$lines" -eq 1 ] || fail "'$args' printed $lines lines"
done
echo "ok"
