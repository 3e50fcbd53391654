#!/bin/bash
# A sound device that stops taking sound must not stop the program: the sound server is stopped
# (SIGSTOP) while the intro plays, and the intro keeps moving, Escape ends it, the reader comes
# (its song's device cannot open: it carries on silently) and Escape ends the program with status
# 0, each within a few seconds.
# Usage: sound_server_stops.sh PROGRAM
program=$1
here=$(dirname "$0")
source "$here/lib.sh"
source "$here/sound_server.sh"
start_screen 24
unset SDL_DISKAUDIOFILE
export SDL_AUDIODRIVER=pulseaudio
start_sound_server

launch_program
for _ in $(seq 200); do in_intro && break; sleep 0.1; done
in_intro || fail "the intro never showed"
sleep 1
kill -STOP "$pulse_pid"
sleep 1
moving || fail "the intro stands still once the sound server stopped"
press_escape
for _ in $(seq 100); do in_reader && break; sleep 0.1; done
in_reader || fail "the reader did not come after Escape"
moving || fail "the reader's ticker stands still"
press_escape
expect_exit 0
echo "ok"
