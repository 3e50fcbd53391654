#!/bin/bash
# The Windows program on a machine without any sound: no sound server, and no sound card for
# wine's other ways out. It carries on silently: the intro moves and takes F5 and Escape, the
# reader opens a page from a menu click, and Escape ends it with status 0.
# Usage: no_sound.sh QUILLMARK.EXE
program=$(readlink -f "$1")
here=$(dirname "$(readlink -f "$0")")
NO_SOUND_SERVER=1
source "$here/lib.sh"
unset PULSE_SERVER
start_machine "800x600x24"
source "$here/../e2e/screen.sh"

press() {
    xdotool keydown "$1"
    sleep 0.2
    xdotool keyup "$1"
    sleep 0.3
}

$ahead "$wine" "$program" >"$work/program.log" 2>&1 &
app_pid=$!
wait_until 300 xdotool search --name "CODED BY BRACKENWAY" >/dev/null 2>&1 || fail "no window"
wait_until 300 in_intro || fail "the intro never showed"
for n in 1 2 3; do moving || fail "the intro stands still ($n)"; done
press F5
sleep 1
moving || fail "the intro stands still after F5"
in_intro || fail "F5 left the intro"
press Escape
wait_until 150 in_reader || fail "Escape did not end the intro"
# Charts menu: CHARTS, then its first row opens page 1, which changes the text window.
text() { xwd -root -silent | convert xwd:- -crop 700x300+40+250 -depth 8 rgb:- | md5sum; }
before=$(text)
xdotool mousemove --sync 79 74 mousedown 1
sleep 0.15
xdotool mouseup 1
xdotool mousemove --sync 268 66 mousedown 1
sleep 0.15
xdotool mouseup 1
xdotool mousemove --sync 400 589
page_opened() { [ "$(text)" != "$before" ]; }
wait_until 100 page_opened || fail "a menu click opened no page"
# The page's wipe reads no keys: Escape once it is over.
program_ended() { ! kill -0 "$app_pid" 2>/dev/null; }
for _ in $(seq 10); do
    sleep 2
    press Escape
    wait_until 20 program_ended && break
done
program_ended || fail "still running after Escape"
wait "$app_pid"
status=$?
app_pid=""
[ "$status" -eq 0 ] || fail "exit status $status, expected 0"
echo "ok"
