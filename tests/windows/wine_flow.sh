#!/bin/bash
# Runs the Windows program under wine64 on a virtual screen of the given depth, in a fresh wine
# prefix, with a private sound server whose null sink is its only sound device and is recorded:
# the intro shows as quilltool composes it (stars left out), its tune is heard and an F-key
# switches tunes, Escape ends the intro; in the reader a menu click opens a page as quilltool
# composes it and song 1 is heard; Escape ends it with status 0. A second run ends the intro with
# a click. FIRST_DEPTH, when given, is the display depth the program tries first.
# Usage: wine_flow.sh QUILLMARK.EXE QUILLTOOL.EXE DEPTH [FIRST_DEPTH]
program=$(readlink -f "$1")
tool=$(readlink -f "$2")
depth=$3
first_depth=${4:-}
here=$(dirname "$(readlink -f "$0")")
source "$here/lib.sh"
start_machine "800x600x$depth"

# ---- Pictures --------------------------------------------------------------------------------

# A 16-bit screen or surface keeps the top 5, 6 and 5 bits of each channel; expected pictures are
# cut alike. So on a 24-bit screen a picture that matches shows that the 5-6-5 surface was used.
reduce_to_screen() {
    if [ "$depth" -eq 16 ] || [ "${first_depth:-32}" -eq 16 ]; then
        echo -channel R,B -evaluate And 63736 -channel G -evaluate And 64764 +channel
    fi
}

source "$here/../e2e/screen.sh"

out_of_intro() { ! in_intro; }

# Pixels of the top band (rows 0..56: the gradient and the dark rows above the first bars and
# title line) that differ between two pictures, leaving out those where either shows a star: the
# only grey points there, where everything else is black or blue.
band_mismatches() {
    convert "$1" -crop 800x57+0+0 +repage $(reduce_to_screen) -depth 8 "rgb:$work/band1.rgb"
    convert "$2" -crop 800x57+0+0 +repage $(reduce_to_screen) -depth 8 "rgb:$work/band2.rgb"
    python3 - "$work/band1.rgb" "$work/band2.rgb" <<'PY'
import sys
a, b = (open(f, 'rb').read() for f in sys.argv[1:3])
def star(p):  # grey, also when cut to 5-6-5, where green keeps a bit more
    return p[0] > 0 and p[0] == p[2] and 0 <= p[1] - p[0] < 8
n = 0
for i in range(0, min(len(a), len(b)), 3):
    p, q = a[i:i + 3], b[i:i + 3]
    if p != q and not star(p) and not star(q):
        n += 1
print(n if len(a) == len(b) else -1)
PY
}

# The reader's text window (x 20..770, y 193..569) as raw bytes.
text_window() { convert "$1" -crop 751x377+20+193 +repage $(reduce_to_screen) -depth 8 "rgb:$2"; }

# The rows (and their neighbours) in which two raw text windows differ.
differing_rows() {
    cmp -l "$1" "$2" | awk '{ r = int(($1 - 1) / 2253); print r - 1; print r; print r + 1 }' |
        sort -un
}

# The screen's text window is the expected one but for the rows in flowing.txt.
text_matches() {
    shot "$work/reader-screen.png"
    text_window "$work/reader-screen.png" "$work/screen.rgb"
    ! differing_rows "$work/screen.rgb" "$work/expected.rgb" | grep -qvxF -f "$work/flowing.txt"
}

# ---- Sound -----------------------------------------------------------------------------------

# Raw 16-bit stereo at 44100 Hz, readable while it grows.
start_recording() {
    $ahead parec -d capture.monitor --rate=44100 --channels=2 --format=s16le \
        >"$work/capture$1.raw" &
    record_pid=$!
    record_started=$(date +%s.%N)
}

stop_recording() {
    kill "$record_pid" 2>/dev/null
    wait "$record_pid" 2>/dev/null
    record_pid=""
}

# Seconds since the recording started.
recorded_for() {
    awk -v now="$(date +%s.%N)" -v then="$record_started" 'BEGIN { printf "%.3f\n", now - then }'
}

# Loudness of the recording's last second, as the root mean square of its left samples.
level_of() {
    tail -c 176400 "$1" | od -An -v -td2 -w4 |
        awk '{ s += $1 * $1; n++ } END { print n ? int(sqrt(s / n)) : 0 }'
}

# A render is heard when the recording follows it, and better than another one. A quiet machine
# gives the right render 0.6 to 1; a busy one's dropouts pull it down to 0.35 or so, while a wrong
# one stays near 0.25.
matches() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > 0.3 && a > b + 0.1) }'; }

# ---- The program -----------------------------------------------------------------------------

launch() {
    if [ -n "$first_depth" ]; then
        QUILLMARK_FIRST_DEPTH=$first_depth $ahead "$wine" "$program" >"$work/program.log" 2>&1 &
    else
        $ahead "$wine" "$program" >"$work/program.log" 2>&1 &
    fi
    app_pid=$!
    wait_until 300 xdotool search --name "CODED BY BRACKENWAY" >/dev/null 2>&1 || fail "no window"
    wait_until 300 in_intro || fail "the intro never showed"
}

press() {
    xdotool keydown "$1"
    sleep 0.2
    xdotool keyup "$1"
    sleep 0.3
}

click() {
    xdotool mousemove --sync "$1" "$2"
    xdotool mousedown 1
    sleep 0.15
    xdotool mouseup 1
    sleep 0.2
}

program_ended() { ! kill -0 "$app_pid" 2>/dev/null; }

expect_exit() {
    wait_until 300 program_ended || fail "still running, expected exit"
    wait "$app_pid"
    local status=$?
    app_pid=""
    [ "$status" -eq "$1" ] || fail "exit status $status, expected $1"
}

# Paths in Windows' form for the tool, which runs under wine too.
win_path() { "$wine" winepath -w "$1" 2>/dev/null | tr -d '\r'; }

tool() { $ahead "$wine" "$tool" "$@" 2>>"$work/tool.log" | tr -d '\r'; }

tool frame intro --time 0 --out "$(win_path "$work")\\intro.png"
[ -s "$work/intro.png" ] || fail "quilltool frame intro"
tool tune 5 --seconds 6 --out "$(win_path "$work")\\tune5.wav"
tool tune 9 --seconds 6 --out "$(win_path "$work")\\tune9.wav"
tool song 1 --seconds 20 --out "$(win_path "$work")\\song1.wav"
[ -s "$work/tune5.wav" ] && [ -s "$work/tune9.wav" ] && [ -s "$work/song1.wav" ] ||
    fail "quilltool renders"

# The intro: its picture, its sound, an F-key.
start_recording 1
launch
# A picture taken as the intro starts may still catch a frame of the transition before it (seen
# once in a run under the 32-bit loader, the whole band different): a few more are taken.
for _ in $(seq 10); do
    shot "$work/intro-screen.png"
    [ "$(identify -format '%wx%h' "$work/intro-screen.png")" = "800x600" ] || fail "screenshot size"
    mismatches=$(band_mismatches "$work/intro-screen.png" "$work/intro.png")
    [ "$mismatches" -eq 0 ] && break
    sleep 0.3
done
[ "$mismatches" -eq 0 ] ||
    fail "the intro's top band differs from quilltool's in $mismatches pixels"
sleep 1.5
level=$(level_of "$work/capture1.raw")
[ "$level" -gt 300 ] || fail "the intro's tune is not heard (level $level)"
pressed_at=$(recorded_for)
press F5
sleep 10
read -r five nine < <(python3 "$here/sound_match.py" "$work/capture1.raw" "$pressed_at" 10 \
    "$work/tune5.wav" "$work/tune9.wav" | tr '\n' ' ')
echo "after F5: tune 5 matches $five, tune 9 $nine"
matches "$five" "$nine" ||
    fail "after F5 the sound is not tune 5 (tune 5 $five, tune 9 $nine)"

# The reader: Escape, song 1, a menu click, Escape.
press Escape
reader_at=$(recorded_for)
wait_until 150 out_of_intro || fail "the intro did not end"
# The closing noise and the ring's pre-fill come first: song 1 starts some seconds after Escape.
# Where the machine is busy enough for the sound to run dry often, 20 s may not tell; then 40 s.
song_heard() {
    sleep "$1"
    read -r song other < <(python3 "$here/sound_match.py" "$work/capture1.raw" "$reader_at" \
        "$2" "$work/song1.wav" "$work/tune5.wav" | tr '\n' ' ')
    echo "in the reader, over $2 s: song 1 matches $song, tune 5 $other"
    matches "$song" "$other"
}
song_heard 20 20 || song_heard 20 40 ||
    fail "song 1 is not heard in the reader (song 1 $song, tune 5 $other)"
stop_recording

# The charts menu's switch, then its first entry: page 1, as quilltool composes it after the
# same clicks (text window only; the pointer rests below it). Rules that flow with the clock are
# left out: the rows that differ between that frame and one 25 frames later.
clicks='400 589 0 0 *3\n522 114 0 0\n522 114 1 0\n522 114 0 0 *3\n400 589 0 0 *3\n'
clicks+='268 66 0 0\n268 66 1 0\n268 66 0 0 *3\n400 589 0 0 *200\n'
printf "$clicks" >"$work/page1.txt"
printf "$clicks"'400 589 0 0 *25\n' >"$work/later.txt"
for name in page1 later; do
    tool frame reader --script "$(win_path "$work")\\$name.txt" \
        --out "$(win_path "$work")\\$name.png"
    [ -s "$work/$name.png" ] || fail "quilltool frame reader ($name)"
done
text_window "$work/page1.png" "$work/expected.rgb"
text_window "$work/later.png" "$work/later.rgb"
differing_rows "$work/expected.rgb" "$work/later.rgb" >"$work/flowing.txt"
[ "$(wc -l <"$work/flowing.txt")" -le 20 ] || fail "$(wc -l <"$work/flowing.txt") flowing rows"
click 522 114
xdotool mousemove --sync 400 589
sleep 0.3
click 268 66
xdotool mousemove --sync 400 589
wait_until 60 text_matches || fail "the menu click did not show page 1 as quilltool composes it"
press Escape
expect_exit 0

# A click ends the intro as well.
launch
click 300 200
wait_until 150 in_reader || fail "a click did not end the intro"
press Escape
expect_exit 0
echo "ok"
