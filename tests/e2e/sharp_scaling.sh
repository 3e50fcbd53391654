#!/bin/bash
# On a screen larger than the frame the program keeps the display mode and fills the screen's
# height: the frame is enlarged by a whole factor without filtering, then brought to size with
# linear filtering, centred between black bars. At 1920 x 1080 the factor is 2 and the picture
# 1440 x 1080, so every frame pixel keeps its exact colour at the middle of its 1.8-pixel block
# while the blocks' edges blend. Checked on the first skin's left border in the reader.
# Usage: sharp_scaling.sh PROGRAM QUILLTOOL
program=$1
tool=$2
source "$(dirname "$0")/lib.sh"
start_screen 24 1920x1080

"$tool" asset skin1 --out "$work/skin1.png" || fail "quilltool asset skin1"
launch_program
[ "$(xwininfo -root | awk '/Width:/{print $2}')" = "1920" ] || fail "the display mode changed"
xdotool mousemove 1000 500

# The intro's blue gradient in the picture's second frame row. Keys count only once the intro's
# loop runs, not in the noise before it: Escape is pressed again while the intro still shows.
intro_top() {
    local r g b
    read -r r g b < <(pixel 960 2)
    [ "$r" -lt 16 ] && [ "$g" -lt 16 ] && [ "$b" -gt 128 ]
}
for _ in $(seq 150); do
    intro_top && break
    sleep 0.1
done
intro_top || fail "the intro never showed"
for _ in $(seq 10); do
    sleep 1
    press_escape
    sleep 3
    intro_top || break
done
for _ in $(seq 20); do
    sleep 1
    kill -0 "$app_pid" 2>/dev/null || fail "the program ended"
    xwd -root -silent | convert xwd:- "$work/screen.png"
    if python3 "$(dirname "$0")/sharp_scaling_check.py" "$work/skin1.png" "$work/screen.png" \
        >"$work/check.log" 2>&1; then
        cat "$work/check.log"
        press_escape
        expect_exit 0
        exit 0
    fi
done
cat "$work/check.log"
fail "the scaled reader never matched the skin"
