# What the Windows end-to-end scripts share: a virtual screen, a private sound server whose null
# sink is recorded, and a fresh wine prefix, all in a scratch folder removed at exit with
# everything started here (kept, with its pictures, when KEEP_SHOTS is set). Sourced.
#   start_machine GEOMETRY   Xvfb (e.g. 800x600x24), the sound server (none when NO_SOUND_SERVER
#                            is set) and the prefix; $app_pid and $record_pid are stopped at exit
#                            if set
#   wait_until TENTHS CMD    CMD until it succeeds, for up to TENTHS tenths of a second
set -u
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/sound_server.sh"
# What the tests run goes as on a machine of its own: where this user may, ahead of whatever else
# the shared cores are busy with, which would otherwise starve the sound of the time it needs.
ahead=""
nice -n -10 true 2>/dev/null && ahead="nice -n -10"
# The loader: wine64, or the 32-bit one for the 32-bit programs. One server serves both.
wine=${WINE:-/usr/lib/wine/wine64}
wineserver=/usr/lib/wine/wineserver64
work=$(mktemp -d)
xvfb_pid=""
pulse_pid=""
record_pid=""
app_pid=""

cleanup() {
    [ -n "$app_pid" ] && kill -9 "$app_pid" 2>/dev/null
    [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ] && "$wineserver" -k 2>/dev/null
    [ -n "$record_pid" ] && kill "$record_pid" 2>/dev/null
    [ -n "$pulse_pid" ] && kill "$pulse_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    [ -n "${KEEP_SHOTS:-}" ] || rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    if [ -n "${KEEP_SHOTS:-}" ]; then
        xwd -root -silent 2>/dev/null | convert xwd:- "$work/failure.png" 2>/dev/null
        echo "pictures and logs in $work"
    fi
    exit 1
}

wait_until() {
    local tenths=$1
    shift
    for _ in $(seq "$tenths"); do "$@" && return 0; sleep 0.1; done
    "$@"
}

start_machine() {
    # Wine and the sound clients write dot-files under $HOME; they stay in the scratch folder.
    export HOME=$work/home
    mkdir -p "$HOME"

    # -ardelay: a key held by xdotool does not repeat.
    $ahead Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp -ardelay 30000 3>"$work/display" \
        >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    wait_until 50 test -s "$work/display" || fail "Xvfb did not start"
    export DISPLAY=":$(head -n 1 "$work/display")"
    wait_until 50 xdpyinfo >/dev/null 2>&1 || fail "Xvfb does not answer"

    # A null sink plays at the speed of the clock, where wine's other ways out of a machine
    # without sound hardware either run several times too fast or have no device at all.
    [ -n "${NO_SOUND_SERVER:-}" ] || start_sound_server

    export WINEPREFIX=$work/prefix WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
    "$wine" wineboot --init >"$work/wineboot.log" 2>&1 || fail "wineboot: status $?"
    # A crash would open a dialog that waits for ever on a screen nobody looks at.
    "$wine" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
        >/dev/null 2>&1 || fail "reg add"
    "$wineserver" -w
}

shot() { xwd -root -silent | convert xwd:- "$1"; }
