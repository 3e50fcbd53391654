#!/bin/bash
# The real program for MINUTES minutes under Xvfb: after the intro, a random but repeatable stream
# of the reader's keys, clicks on every button but QUIT and on every menu row, wheel turns and
# scroll-bar drags; resident memory every 10 s. The sound goes to a private sound server whose
# null sink is recorded. Fails on a crash, on a screen that shows no new frame for 5 s, on
# resident memory more than 2% above its level after the first minute, on an exit status other
# than 0 after the final Escape, on sound the program says it lost, on any underrun the sound
# server reports, or on a recording without sound.
# Usage: soak.sh PROGRAM MINUTES [SEED]
program=$1
minutes=$2
RANDOM=${3:-17}
here=$(dirname "$0")
source "$here/../e2e/lib.sh"
source "$here/../e2e/sound_server.sh"
start_screen 24
unset SDL_DISKAUDIOFILE
export SDL_AUDIODRIVER=pulseaudio
# Debug messages include the server's underrun reports.
start_sound_server --log-level=debug
parec --device=capture.monitor --format=s16le --rate=44100 --channels=2 --raw \
    --latency-msec=200 >"$work/sound.raw" &
holder_pid=$!

# Button centres 2..10 per skin (1 is QUIT, left out), and the two menu columns' row centres.
BUTTONS_1=("79 74" "79 99" "716 74" "716 99" "716 49" "37 141" "101 141" "693 141" "757 141")
BUTTONS_2=("63 82" "63 106" "736 82" "736 106" "736 58" "39 141" "101 141" "691 141" "754 141")
MENU_X=(250 504)
THUMB_X=(0 783 788)
skin=1

"$program" 2>"$work/program.log" &
app_pid=$!
for _ in $(seq 300); do
    xdotool search --name "CODED BY BRACKENWAY" >/dev/null 2>&1 && break
    kill -0 "$app_pid" 2>/dev/null || fail "the program ended before its window showed"
    sleep 0.1
done
sleep 3
xdotool key Escape
sleep 4

alive() { kill -0 "$app_pid" 2>/dev/null || fail "the program died (after $(( SECONDS - start )) s)"; }
rss() { awk '/^VmRSS:/{print $2}' "/proc/$app_pid/status"; }
frame() { xwd -root -silent | md5sum | cut -c1-32; }

click_at() {
    xdotool mousemove "$1" "$2" mousedown 1
    sleep 0.1
    xdotool mouseup 1
}

random_action() {
    local pick=$(( RANDOM % 10 )) xy
    case $pick in
        0 | 1)
            if [ "$skin" -eq 1 ]; then xy=${BUTTONS_1[RANDOM % 9]}; else xy=${BUTTONS_2[RANDOM % 9]}; fi
            click_at $xy ;;
        2 | 3) click_at "${MENU_X[RANDOM % 2]}" $(( 66 + 12 * (RANDOM % 5) )) ;;
        4)
            local key=$([ $(( RANDOM % 2 )) -eq 0 ] && echo Up || echo Down)
            xdotool keydown "$key"
            sleep "0.$(( RANDOM % 9 + 1 ))"
            xdotool keyup "$key" ;;
        5)
            local keys=(Prior Next Home End)
            xdotool key "${keys[RANDOM % 4]}" ;;
        6)
            skin=$(( RANDOM % 2 + 1 ))
            xdotool key "F$skin" ;;
        7) xdotool mousemove 400 380 click --repeat $(( RANDOM % 5 + 1 )) $(( RANDOM % 2 + 4 )) ;;
        8)
            xdotool mousemove "${THUMB_X[skin]}" $(( 205 + RANDOM % 350 )) mousedown 1
            xdotool mousemove "${THUMB_X[skin]}" $(( 205 + RANDOM % 350 ))
            sleep 0.1
            xdotool mouseup 1 ;;
        9) sleep 0.3 ;;
    esac
}

start=$SECONDS
end=$(( start + minutes * 60 ))
next_sample=$start
baseline=""
peak=0
last_frame=$(frame)
last_change=$SECONDS
echo "seconds rss_kb"
while [ "$SECONDS" -lt "$end" ]; do
    alive
    random_action
    now=$(frame)
    if [ "$now" != "$last_frame" ]; then
        last_frame=$now
        last_change=$SECONDS
    elif [ $(( SECONDS - last_change )) -ge 5 ]; then
        xwd -root -silent | convert xwd:- "$work/hang.png"
        KEEP_SHOTS=1
        fail "no new frame for 5 s (after $(( SECONDS - start )) s)"
    fi
    if [ "$SECONDS" -ge "$next_sample" ]; then
        alive
        kb=$(rss)
        echo "$(( SECONDS - start )) $kb"
        next_sample=$(( next_sample + 10 ))
        if [ $(( SECONDS - start )) -ge 60 ]; then
            [ -z "$baseline" ] && baseline=$kb
            [ "$kb" -gt "$peak" ] && peak=$kb
            [ $(( kb * 100 )) -le $(( baseline * 102 )) ] ||
                fail "resident memory grew from $baseline kB to $kb kB"
        fi
    fi
done
alive
# The reader reads the key's state once a frame: Escape is held for a few. A page's wipe, which
# the last click may have started, reads no keys: Escape again until the program ends.
for _ in $(seq 10); do
    xdotool keydown Escape
    sleep 0.3
    xdotool keyup Escape
    sleep 3
    kill -0 "$app_pid" 2>/dev/null || break
done
expect_exit 0
kill "$holder_pid"
wait "$holder_pid" 2>/dev/null
holder_pid=""
echo "soak: $minutes min, resident memory after the first minute $baseline kB, peak $peak kB"
# MUTE and the song buttons leave silences of their own in the recording: its runs of silence
# are shown, not judged; the server's underruns and the program's own count are.
heard=$(python3 "$here/../e2e/dropouts.py" "$work/sound.raw")
echo "$heard"
grep "^quillmark: " "$work/program.log" && fail "the program lost sound"
underruns=$(server_underruns)
[ "$underruns" -eq 0 ] || fail "the sound server ran out of sound $underruns times"
seconds=$(echo "$heard" | sed -n 's/.*: \([0-9]*\)\.[0-9] s of sound.*/\1/p')
[ "${seconds:-0}" -ge $(( minutes * 30 )) ] || fail "the recording holds too little sound"
