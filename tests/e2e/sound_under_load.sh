#!/bin/bash
# The program's sound through a real sound server on a busy machine: a private PulseAudio with a
# null sink, whose monitor is recorded, while CPU-bound processes at the program's own priority
# take the cores. Records SECONDS of the intro's tune (F5's) and SECONDS of song 1 in the reader and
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

# One recording from before the start to the end: a recorder that joins later changes the sink's
# timing, which the server logs as an underrun. Windows of it are taken by its size at their ends.
parec --device=capture.monitor --format=s16le --rate=44100 --channels=2 --raw \
    --latency-msec=200 >"$work/sound.raw" &
recorder_pid=$!
recorded() { stat -c %s "$work/sound.raw"; }

hold() {
    xdotool keydown "$1"
    sleep 0.2
    xdotool keyup "$1"
}


for _ in $(seq "$hogs"); do
    sh -c 'while :; do :; done' &
    hog_pids="$hog_pids $!"
done

launch_program
for _ in $(seq 200); do in_intro && break; sleep 0.1; done
in_intro || fail "the intro never showed"
# A tune chosen by a key: the intro's stream is replaced (not when the random tune was F5's
# already: then F6's). Recording starts once the new stream plays.
stream_ids() { pactl list short sink-inputs | cut -f1 | tr '\n' ' '; }
switched() { [ -n "$(stream_ids)" ] && [ "$(stream_ids)" != "$1" ]; }
for key in F5 F6; do
    ids=$(stream_ids)
    hold "$key"
    for _ in $(seq 50); do switched "$ids" && break; sleep 0.1; done
    switched "$ids" && break
done
switched "$ids" || fail "neither F5 nor F6 started a new tune"
sleep 1

stream_names() { pactl list sink-inputs | grep -E 'application.name|media.name' | sort -u | tr -d '\t'; }
for _ in $(seq 100); do [ -n "$(stream_names)" ] && break; sleep 0.1; done
name=$(stream_names)
echo "$name" | grep -q 'application.name = "QUILLMARK"' || fail "stream names: $name"
echo "$name" | grep -q 'media.name = "QUILLMARK' || fail "stream names: $name"

# Time a virtual machine's host gave to others while the machine wanted it, in clock ticks.
stolen() { awk '/^cpu / { print $9 }' /proc/stat; }
ticks_per_second=$(getconf CLK_TCK)

# Listens for SECONDS: the recording's span of it as FROM:TO, the underruns the server logged
# meanwhile, and the share of the processors' time the host stole, in percent.
listen() {
    local before from stolen_before
    before=$(server_underruns)
    from=$(recorded)
    stolen_before=$(stolen)
    sleep "$seconds"
    echo "$from:$(recorded) $(( $(server_underruns) - before ))" \
        "$(( ($(stolen) - stolen_before) * 100 / (ticks_per_second * seconds * $(nproc)) ))"
}

read -r tune_span tune_underruns tune_stolen < <(listen)

press_escape
# The song's stream, the stereo one, once the closing noise is over.
song_stream() { pactl list sink-inputs | grep -q "Sample Specification: s16le 2ch"; }
for _ in $(seq 200); do song_stream && break; sleep 0.1; done
song_stream || fail "the song's stream never came"
sleep 1
read -r song_span song_underruns song_stolen < <(listen)

press_escape
expect_exit 0
echo "server underruns: $tune_underruns in the tune, $song_underruns in the song ($hogs busy processes)"
echo "processor time the host took: $tune_stolen% in the tune, $song_stolen% in the song"
grep "^quillmark: " "$work/program.log" && fail "the program says it lost sound"
python3 "$here/dropouts.py" "$work/sound.raw:$tune_span" "$work/sound.raw:$song_span" || fail "the sound dropped out"
[ "$tune_underruns" -eq 0 ] && [ "$song_underruns" -eq 0 ] || fail "the server ran out of sound"
