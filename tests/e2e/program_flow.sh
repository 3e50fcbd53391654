#!/bin/bash
# Runs the program under Xvfb at the given depth: the window opens at 800 x 600, a tune is heard,
# Escape ends the intro, a second Escape ends the reader with status 0, and a left click ends the intro too.
# Escape or the left button held since before the start keeps the screen black until released.
# Without any display the program ends at once with status -1.
# Usage: program_flow.sh PROGRAM DEPTH
program=$1
depth=$2
source "$(dirname "$0")/lib.sh"
start_screen "$depth"

start_program() {
    launch_program
    wait_for_intro
}

# The shown window, if any. The video layer may replace its first window while setting up.
shown_window() { xdotool search --onlyvisible --name "CODED BY BRACKENWAY" 2>/dev/null | head -n 1; }

# The whole screen is black: its brightest channel value is 0.
screen_black() { [ "$(xwd -root -silent | convert xwd:- -format '%[max]' info:)" = "0" ]; }

# Something held since before the start keeps the waiting loop's black frames on a shown window,
# where the intro would show its noise and its gradient (blue at the top) within a second. The
# window counts as shown once the same one is seen twice running, so a replaced one is not taken.
expect_black_while_held() {
    local seen="" now=""
    for _ in $(seq 40); do
        now=$(shown_window)
        [ -n "$now" ] && [ "$now" = "$seen" ] && break
        seen=$now
        sleep 0.25
    done
    [ -n "$now" ] && [ "$now" = "$seen" ] || fail "the window is not shown ($1)"
    for _ in $(seq 6); do
        screen_black || fail "the screen is not black while $1 is held"
        sleep 0.25
    done
    [ -n "$(shown_window)" ] || fail "the window is gone ($1)"
    expect_running "$1 held"
}

# Keys are read only by the loops, not during the noise transitions around the intro: wait for the
# intro loop (its gradient seen twice running) before pressing anything.
wait_for_intro() {
    for _ in $(seq 150); do
        in_intro && in_intro && return 0
        sleep 0.1
    done
    fail "the intro never showed"
}

# The reader: no gradient, and a still picture where the closing noise changes every pass.
wait_for_reader() {
    local a b
    for _ in $(seq 150); do
        if ! in_intro; then
            a=$(corner)
            sleep 0.3
            b=$(corner)
            [ "$a" = "$b" ] && ! in_intro && return 0
        fi
        sleep 0.1
    done
    fail "the reader never showed"
}

# What an xdotool presses is let go when that xdotool ends, so a key or button held across the
# start is pressed by one that stays connected, and released by another.
hold() {
    xdotool "$@" sleep 60 &
    holder_pid=$!
    sleep 0.2
}

let_go() {
    xdotool "$@"
    kill "$holder_pid"
    wait "$holder_pid" 2>/dev/null
    holder_pid=""
}

expect_running() { kill -0 "$app_pid" 2>/dev/null || fail "program ended early ($1)"; }

# Escape ends the intro, Escape ends the reader.
start_program
size=$(xwininfo -root | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}')
[ "$size" = "800x600" ] || fail "screen is $size"
xwd -root -silent | convert xwd:- "$work/intro.png" || fail "no screenshot"
[ "$(identify -format '%wx%h' "$work/intro.png")" = "800x600" ] || fail "screenshot size"
expect_running "intro"
# The intro's tune is heard: the captured stream (16-bit mono) carries sound, not silence.
sleep 1
level=$(od -An -v -td2 -w2 "$work/audio.raw" | awk '{ s += $1 * $1; n++ } END { if (n) print int(sqrt(s / n)); else print 0 }')
[ "$level" -gt 500 ] || fail "the intro's audio is silent (RMS $level)"
press_escape
wait_for_reader
expect_running "reader"
press_escape
expect_exit 0

# A left click ends the intro as well. The pointer starts at the screen's centre, and a move with
# --sync to where it already is waits many seconds for motion that never comes: click elsewhere.
start_program
xdotool mousemove --sync 300 200
xdotool mousedown 1
sleep 0.2
xdotool mouseup 1
sleep 0.3
wait_for_reader
expect_running "reader after click"
press_escape
expect_exit 0

# Escape held through the start: black until released, then the intro, which that Escape does not
# end; a new Escape does.
hold keydown Escape
launch_program
expect_black_while_held Escape
let_go keyup Escape
wait_for_intro
sleep 0.5
in_intro || fail "the intro ended after the held Escape was released"
press_escape
wait_for_reader
expect_running "reader after held Escape"
press_escape
expect_exit 0

# The same with the left button held through the start (away from the click above, for --sync).
xdotool mousemove --sync 500 400
hold mousedown 1
launch_program
expect_black_while_held "the left button"
let_go mouseup 1
wait_for_intro
sleep 0.5
in_intro || fail "the intro ended after the held button was released"
press_escape
wait_for_reader
expect_running "reader after held button"
press_escape
expect_exit 0

# No display at all: status -1 before any frame.
DISPLAY=:1999 SDL_VIDEODRIVER=x11 "$program"
status=$?
[ "$status" -eq 255 ] || fail "without a display the status is $status, expected 255 (-1)"
echo "ok"
