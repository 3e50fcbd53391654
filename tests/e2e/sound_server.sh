# A private sound server for the end-to-end scripts of both platforms: PulseAudio with one null
# sink, "capture", which plays at the speed of the clock and whose monitor can be recorded. Its
# files and the clients' dot-files stay in $work. Sourced; the caller stops $pulse_pid at exit.
#   start_sound_server [ARGS]   starts it (ARGS go to the server) and waits until it answers
#   server_underruns            underruns the server has logged so far (needs --log-level=debug)

start_sound_server() {
    export HOME=$work/home XDG_RUNTIME_DIR=$work/pulse PULSE_RUNTIME_PATH=$work/pulse/runtime
    mkdir -p "$HOME" "$work/pulse"
    cat >"$work/pulse/server.pa" <<END
load-module module-null-sink sink_name=capture rate=44100 channels=2
load-module module-native-protocol-unix auth-anonymous=1 socket=$work/pulse/socket
set-default-sink capture
END
    pulseaudio -n -F "$work/pulse/server.pa" --daemonize=no --exit-idle-time=-1 "$@" \
        >"$work/pulse/server.log" 2>&1 &
    pulse_pid=$!
    export PULSE_SERVER=unix:$work/pulse/socket
    for _ in $(seq 100); do pactl info >/dev/null 2>&1 && return 0; sleep 0.1; done
    fail "the sound server did not start"
}

# A stream that ran dry and then got sound again. A stream is created in an underrun, which its
# first sound ends, and one that closes runs into an underrun that never ends: neither counts.
server_underruns() {
    awk '/Implicit underrun of/ { dry = 1 }
         /end of underrun/ { if (dry) n++; dry = 0 }
         /Freeing input/ { dry = 0 }
         END { print n + 0 }' "$work/pulse/server.log"
}
