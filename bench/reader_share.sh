#!/bin/bash
# The program's share of one core while the reader sits idle on its first page under Xvfb at
# depth 24: the process's user and system time over SECONDS of wall time, once it has been in the
# reader for a few seconds. Xvfb's own work (taking the frames) is not counted.
# Usage: reader_share.sh PROGRAM SIZE [SECONDS]    (SIZE as 800x600)
program=$1
size=$2
seconds=${3:-20}
source "$(dirname "$0")/../tests/e2e/lib.sh"
start_screen 24 "$size"

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$app_pid/stat"; }

# The intro's blue gradient at the picture's top, at either size (screen row 3 lies in frame rows
# 1..3 at both scales).
intro_top() {
    local r g b
    read -r r g b < <(pixel 400 3)
    [ "$r" -lt 16 ] && [ "$g" -lt 16 ] && [ "$b" -gt 128 ]
}

launch_program
for _ in $(seq 400); do intro_top && break; sleep 0.1; done
intro_top || fail "the intro never showed"
xdotool mousemove --sync 400 589 mousedown 1
sleep 0.15
xdotool mouseup 1
for _ in $(seq 150); do intro_top || break; sleep 0.1; done
intro_top && fail "the intro did not end on a click"
# The closing noise and the page's opening wipe are over well within this.
sleep 5
before=$(cpu_ticks)
sleep "$seconds"
after=$(cpu_ticks)
awk -v t="$((after - before))" -v hz="$(getconf CLK_TCK)" -v s="$seconds" -v size="$size" \
    'BEGIN { printf "reader idle at %s: %.1f %% of one core\n", size, 100 * t / hz / s }'
