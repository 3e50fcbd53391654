#!/bin/bash
# The program's command line and its exit without a display: --help and --version answer on
# standard output with status 0, an unknown argument gets one line and status 2, and with no
# display reachable (none named, one that does not answer, the video layer's own stand-ins not
# asked for) one line says so and the status is -1, within a second. --window opens a window of
# the frame's size on a screen too small to enlarge it, and twice that where there is room.
# Usage: command_line.sh PROGRAM
program=$1
source "$(dirname "$0")/lib.sh"

"$program" --help >"$work/out" 2>"$work/err" || fail "--help: status $?"
grep -q -- "--window" "$work/out" || fail "--help does not name --window"
[ -s "$work/err" ] && fail "--help wrote to standard error"
"$program" --version >"$work/out" || fail "--version: status $?"
grep -q "^QUILLMARK issue 17 .*version" "$work/out" || fail "--version says: $(cat "$work/out")"

"$program" --window --colour >"$work/out" 2>"$work/err"
status=$?
[ "$status" -eq 2 ] || fail "an unknown argument: status $status, expected 2"
[ "$(wc -l <"$work/err")" -eq 1 ] && grep -q -- "--colour" "$work/err" ||
    fail "an unknown argument: $(cat "$work/err")"

# Ends with -1, one line on standard error that names DISPLAY, within a second.
expect_no_display() {
    local started ended status
    started=$(date +%s%N)
    timeout 10 "$@" >"$work/out" 2>"$work/err"
    status=$?
    ended=$(date +%s%N)
    [ "$status" -eq 255 ] || fail "$*: status $status, expected 255 (-1)"
    [ "$(wc -l <"$work/err")" -eq 1 ] && grep -q "DISPLAY" "$work/err" ||
        fail "$*: standard error says: $(cat "$work/err")"
    [ $(( (ended - started) / 1000000 )) -lt 1000 ] ||
        fail "$*: took $(( (ended - started) / 1000000 )) ms"
}
expect_no_display env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$program"
expect_no_display env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:1999 "$program"
expect_no_display env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR="$work" \
    "$program" --window

# The size of the program's window once it shows, as WIDTHxHEIGHT. The video layer may replace
# its first window while setting up: the newest one counts, once its size holds for half a second.
window_size() {
    local window="" size="" last=""
    for _ in $(seq 80); do
        kill -0 "$app_pid" 2>/dev/null ||
            fail "the program ended before its window showed: $(tail -n 3 "$work/program.log")"
        window=$(xdotool search --name "CODED BY BRACKENWAY" 2>/dev/null | tail -n 1)
        if [ -n "$window" ]; then
            size=$(xdotool getwindowgeometry "$window" 2>/dev/null | sed -n 's/.*Geometry: //p')
            [ -n "$size" ] && [ "$size" = "$last" ] && break
            last=$size
        fi
        sleep 0.5
    done
    [ -n "$window" ] || fail "no window"
    timeout 5 xdotool windowfocus --sync "$window" 2>/dev/null
    echo "$size"
}

for screen in 1024x768:800x600 1700x1300:1600x1200; do
    start_screen 24 "${screen%%:*}"
    "$program" --window 2>>"$work/program.log" &
    app_pid=$!
    # A failure inside the substitution says why on its standard output, which lands in $size.
    size=$(window_size) || { echo "$size"; exit 1; }
    [ "$size" = "${screen##*:}" ] || fail "--window on ${screen%%:*}: a window of $size"
    # Escape ends the intro once its loop runs, then the reader once the closing noise is over.
    for _ in $(seq 15); do
        kill -0 "$app_pid" 2>/dev/null || break
        sleep 1
        press_escape
    done
    expect_exit 0
    kill "$xvfb_pid"
    wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=""
done
echo "ok"
