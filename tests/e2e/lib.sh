# What the end-to-end scripts share: a private virtual screen with the disk audio driver, failing
# with one line, and reading the screen. Sourced; the script sets `program` first.
#   start_screen DEPTH [SIZE]
#                        Xvfb at SIZE (800x600) x DEPTH in a fresh $work, removed again at exit
#                        (kept, with its pictures, when KEEP_SHOTS is set); sound goes to
#                        $work/audio.raw. $app_pid, $holder_pid and $pulse_pid (a sound server
#                        from sound_server.sh) are killed at exit if set.
#   launch_program       starts $program, its errors into $work/program.log, and waits up to 40 s
#                        for its window, which then gets the focus; fails if the program ends first
#   press_escape         holds Escape for a few frames (the loops read key states once a frame)
#   expect_exit STATUS   the program ($app_pid) ends with STATUS
# and pixel and in_intro from screen.sh.
set -u
work=$(mktemp -d)
xvfb_pid=""
app_pid=""
holder_pid=""
pulse_pid=""

cleanup() {
    [ -n "$holder_pid" ] && kill "$holder_pid" 2>/dev/null
    [ -n "$app_pid" ] && kill -9 "$app_pid" 2>/dev/null
    # A sound server a test has stopped takes the signal once it runs again.
    [ -n "$pulse_pid" ] && kill -CONT "$pulse_pid" 2>/dev/null && kill "$pulse_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    [ -n "${KEEP_SHOTS:-}" ] || rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    [ -n "${KEEP_SHOTS:-}" ] && echo "pictures in $work"
    exit 1
}

start_screen() {
    # Xvfb picks a free display number itself, so several runs can share a machine.
    Xvfb -displayfd 3 -screen 0 "${2:-800x600}x$1" -br -nolisten tcp 3>"$work/display" \
        >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
    export DISPLAY=":$(head -n 1 "$work/display")"
    for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
    xdpyinfo >/dev/null 2>&1 || fail "Xvfb did not start"
    export SDL_AUDIODRIVER=disk
    export SDL_DISKAUDIOFILE="$work/audio.raw"
}

source "$(dirname "${BASH_SOURCE[0]}")/screen.sh"

launch_program() {
    "$program" 2>>"$work/program.log" &
    app_pid=$!
    local window=""
    for _ in $(seq 400); do
        window=$(xdotool search --name "CODED BY BRACKENWAY" 2>/dev/null | head -n 1)
        [ -n "$window" ] && break
        kill -0 "$app_pid" 2>/dev/null ||
            fail "the program ended before its window showed: $(tail -n 3 "$work/program.log")"
        sleep 0.1
    done
    [ -n "$window" ] || fail "no window"
    # Keys go to the focused window: give it the focus before pressing anything (the program takes
    # it itself too, so a refusal while the window is not yet mapped is no failure).
    timeout 5 xdotool windowfocus --sync "$window" 2>/dev/null
}

press_escape() {
    xdotool keydown Escape
    sleep 0.2
    xdotool keyup Escape
    sleep 0.3
}

# Waits up to 30 s for the program to end, then checks its exit status.
expect_exit() {
    local want=$1 status
    for _ in $(seq 300); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$app_pid" 2>/dev/null && fail "program still running, expected exit $want"
    wait "$app_pid"
    status=$?
    app_pid=""
    [ "$status" -eq "$want" ] || fail "exit status $status, expected $want"
}
