#!/bin/bash
# The reader's songs as heard through the disk audio driver, which writes what the device plays to
# a file that every device open starts afresh: song 1 from the reader's start, sample for sample
# what quilltool renders; MUSIC 3 starts song 3 from its beginning; MUTE closes the device, so
# nothing more is played and the bars stand still and vanish; MUTE again starts song 3 afresh.
# Usage: music_flow.sh PROGRAM QUILLTOOL
program=$1
tool=$2
source "$(dirname "$0")/lib.sh"
start_screen 24
capture="$SDL_DISKAUDIOFILE"

"$tool" song 1 --seconds 11 --out "$work/song1.wav" || fail "quilltool song 1"
"$tool" song 3 --seconds 4 --out "$work/song3.wav" || fail "quilltool song 3"
"$tool" asset skin1 --out "$work/skin1.png" || fail "quilltool asset skin1"

shot() { xwd -root -silent | convert xwd:- "$1"; }
# The bars stand in x 158..636; rows 135..147 are theirs alone (the ticker ends above).
bars_region() { convert "$1" -crop 479x13+158+135 +repage -depth 8 rgb:- | md5sum | cut -c1-32; }
skin_bars=$(bars_region "$work/skin1.png")

click() {
    xdotool mousemove --sync "$1" "$2"
    xdotool mousedown 1
    sleep 0.15
    xdotool mouseup 1
    xdotool mousemove --sync 700 20
}

size() { stat -c %s "$capture" 2>/dev/null || echo 0; }

# Waits until the capture holds `seconds` of 16-bit stereo sound after its leading silence.
wait_for_audio() {
    local want=$(( $1 * 176400 + 200000 ))
    for _ in $(seq 300); do [ "$(size)" -ge "$want" ] && return 0; sleep 0.1; done
    fail "the capture stayed at $(size) bytes, expected $want"
}

# Compares the capture with a rendered WAV over `seconds`, both from their first non-zero sample.
same_sound() {
    python3 - "$capture" "$1" "$2" <<'PY' || fail "$3"
import sys, struct
capture, wav, seconds = sys.argv[1], sys.argv[2], float(sys.argv[3])
heard = open(capture, 'rb').read()
rendered = open(wav, 'rb').read()[44:]
def first_sound(b):
    for i in range(0, len(b) - 1, 2):
        if b[i] or b[i + 1]:
            return i - i % 4
    return len(b)
n = int(seconds * 44100) * 4
a = heard[first_sound(heard):][:n]
b = rendered[first_sound(rendered):][:n]
if len(a) < n or len(b) < n:
    sys.exit('only %d and %d bytes to compare' % (len(a), len(b)))
if a != b:
    i = next(k for k in range(n) if a[k] != b[k])
    sys.exit('first difference at sample frame %d' % (i // 4))
PY
}

"$program" &
app_pid=$!
for _ in $(seq 200); do in_intro && break; sleep 0.1; done
in_intro || fail "the intro never showed"
click 300 200
for _ in $(seq 100); do in_intro || break; sleep 0.1; done

# Song 1 from the reader's start: the intro's device was closed, the song's device restarted the
# capture.
wait_for_audio 10
same_sound "$work/song1.wav" 10 "the reader's first 10 s are not song 1 as rendered"

# Bars move while the music plays: screenshots show them over the skin (a quiet passage may keep
# them down for a while, so look for up to 15 s).
bars_seen() {
    for n in $(seq 60); do
        shot "$work/play.png"
        [ "$(bars_region "$work/play.png")" != "$skin_bars" ] && return 0
        sleep 0.1
    done
    return 1
}
bars_seen || fail "no bars while the music plays"

click 693 141  # MUSIC 3
sleep 0.5
wait_for_audio 3
same_sound "$work/song3.wav" 3 "MUSIC 3 did not start song 3 from its beginning"

click 716 50  # MUTE
sleep 0.5
before=$(size)
sleep 1
[ "$(size)" -eq "$before" ] || fail "sound went on after MUTE"
for n in 1 2 3; do
    shot "$work/mute$n.png"
    [ "$(bars_region "$work/mute$n.png")" = "$skin_bars" ] || fail "bars show while muted"
    sleep 0.2
done

click 716 50  # MUTE again
sleep 0.5
wait_for_audio 3
same_sound "$work/song3.wav" 3 "MUTE again did not restart song 3 from its beginning"

xdotool keydown Escape
sleep 0.2
xdotool keyup Escape
expect_exit 0
echo "ok"
