#!/bin/bash
# The program's sound through a real sound server on a busy machine: a private PulseAudio with a
# null sink, whose monitor is recorded, while CPU-bound processes at the program's own priority
# take the cores. Records SECONDS of the intro's tune (F5) and SECONDS of song 1 in the reader and
# fails on any dropout (dropouts.py), underrun the server reports or loss the program reports at
# its end. The stream must carry the program's name. HOGS=0 measures an idle machine.
# Usage: sound_under_load.sh PROGRAM [SECONDS] [HOGS]
program=$1
seconds=${2:-10}
hogs=${3:-2}
here=$(dirname "$0")
source "$here/lib.sh"
start_screen 24
unset SDL_DISKAUDIOFILE
export SDL_AUDIODRIVER=pulseaudio

recorder_pid=""
hog_pids=""
stop_all() {
    # shellcheck disable=SC2086
    [ -n "$hog_pids" ] && kill $hog_pids 2>/dev/null
    [ -n "$recorder_pid" ] && kill "$recorder_pid" 2>/dev/null
    cleanup
}
trap stop_all EXIT

source "$here/sound_server.sh"
# Debug messages include the server's underrun reports.
start_sound_server --log-level=debug

record() {
    parec --device=capture.monitor --format=s16le --rate=44100 --channels=2 --raw \
        --latency-msec=200 >"$work/$1.raw" &
    recorder_pid=$!
}

stop_recording() {
    kill "$recorder_pid"
    wait "$recorder_pid" 2>/dev/null
    recorder_pid=""
}

hold() {
    xdotool keydown "$1"
    sleep 0.2
    xdotool keyup "$1"
}

# An underrun that ended: sound stopped coming and came again. (A stream that closes ends with an
# underrun of its own, which never ends.)
underruns() { grep -c "end of underrun" "$work/pulse/server.log"; }

for _ in $(seq "$hogs"); do
    sh -c 'while :; do :; done' &
    hog_pids="$hog_pids $!"
done

launch_program
for _ in $(seq 200); do in_intro && break; sleep 0.1; done
in_intro || fail "the intro never showed"
hold F5
sleep 1

stream_names() { pactl list sink-inputs | grep -E 'application.name|media.name' | sort -u | tr -d '\t'; }
for _ in $(seq 100); do [ -n "$(stream_names)" ] && break; sleep 0.1; done
name=$(stream_names)
echo "$name" | grep -q 'application.name = "QUILLMARK"' || fail "stream names: $name"
echo "$name" | grep -q 'media.name = "QUILLMARK' || fail "stream names: $name"

before=$(underruns)
record tune
sleep "$seconds"
stop_recording
tune_underruns=$(( $(underruns) - before ))

press_escape
for _ in $(seq 200); do in_intro || break; sleep 0.1; done
sleep 2
before=$(underruns)
record song
sleep "$seconds"
stop_recording
song_underruns=$(( $(underruns) - before ))

press_escape
expect_exit 0
grep "^quillmark: " "$work/program.log" && fail "the program says it lost sound"

echo "server underruns: $tune_underruns in the tune, $song_underruns in the song ($hogs busy processes)"
python3 "$here/dropouts.py" "$work/tune.raw" "$work/song.raw" || fail "the sound dropped out"
[ "$tune_underruns" -eq 0 ] && [ "$song_underruns" -eq 0 ] || fail "the server ran out of sound"
