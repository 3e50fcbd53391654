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

# frame reader: the same script gives the same picture; a click that opens a page changes it, and
# --at picks a frame of the wipe; a malformed line, a content error, is named in one line with
# status 1.
printf '# the charts menu\n79 74 0 0 *2\n79 74 1 0\n\n79 74 0 0   # released\n' >"$work/menu.txt"
printf '200 102 1 0\n200 102 0 0\n400 589 0 -2 Down +PageDown *3\n' >"$work/page.txt"
cat "$work/menu.txt" "$work/page.txt" >"$work/both.txt"
"$tool" frame reader --script "$work/menu.txt" --out "$work/r1.png" || fail "reader script"
"$tool" frame reader --script "$work/menu.txt" --out "$work/r2.png" || fail "reader script again"
cmp -s "$work/r1.png" "$work/r2.png" || fail "the same reader script gave two pictures"
"$tool" frame reader --script "$work/both.txt" --out "$work/r3.png" || fail "reader page script"
[ "$(pixels "$work/r1.png")" != "$(pixels "$work/r3.png")" ] || fail "opening page 4 changed nothing"
"$tool" frame reader --script "$work/both.txt" --at 80 --out "$work/r4.png" || fail "--at 80"
[ "$(convert "$work/r4.png" -crop 1x1+20+300 -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}')" = "#000000" ] ||
    fail "frame 80 is not a wipe frame"
"$tool" frame reader --script "$work/menu.txt" --at 99 --out "$work/x.png" 2>/dev/null &&
    fail "--at past the last frame succeeded"
for bad in "800 10 0 0" "10 10 2 0" "10 10 0 x" "10 10 0 0 Left" "10 10 0 0 *0" "10 10" \
    "10 10 0 0 *2 Up"; do
    printf '10 10 0 0\n%s\n' "$bad" >"$work/bad.txt"
    message=$("$tool" frame reader --script "$work/bad.txt" --out "$work/x.png" 2>&1 >/dev/null)
    status=$?
    [ "$status" -eq 1 ] || fail "'$bad' gave status $status"
    [ "$(printf '%s\n' "$message" | wc -l)" -eq 1 ] || fail "'$bad' printed more than one line"
    case "$message" in *"line 2"*) ;; *) fail "'$bad' was not named as line 2: $message" ;; esac
done

for args in "frame" "frame intro" "frame reader --out $work/x.png" \
    "frame intro --time -1 --out $work/x.png" "frame intro --time soon --out $work/x.png" \
    "frame intro --out /nonexistent/dir/x.png"; do
    lines=$("$tool" $args 2>&1 >/dev/null | wc -l)
    "$tool" $args >/dev/null 2>&1 && fail "'$args' succeeded"
    [ "$lines" -eq 1 ] || fail "'$args' printed $lines lines"
done
echo "ok"
