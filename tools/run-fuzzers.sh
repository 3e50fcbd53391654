#!/bin/sh
# Runs the libFuzzer targets of a fuzz build side by side, each for SECONDS at the lowest priority,
# from its seeds and the kept corpus (tests/fuzz/corpus) into a corpus that grows from run to run.
# Logs and crash files stay in the build folder; a target that finds a fault makes the whole run
# fail. Run from the project's top folder.
# usage: tools/run-fuzzers.sh BUILD_DIR SECONDS
set -u
build=$1
seconds=$2
targets="xm xm_struct psid"
pids=""
for name in $targets; do
    mkdir -p "$build/corpus/$name" "$build/artifacts/$name"
    # The structure-aware target has no seeds, and its kept corpus may not exist yet.
    folders="$build/corpus/$name"
    for folder in "$build/tests/fuzz/seeds/$name" "tests/fuzz/corpus/$name"; do
        if [ -d "$folder" ]; then folders="$folders $folder"; fi
    done
    # shellcheck disable=SC2086 # the folders are separate arguments
    nice -n 19 "$build/tests/fuzz/fuzz_$name" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$build/artifacts/$name/" $folders >"$build/fuzz_$name.log" 2>&1 &
    pids="$pids $!"
done
status=0
for pid in $pids; do
    wait "$pid" || status=1
done
for name in $targets; do
    echo "== fuzz_$name (log: $build/fuzz_$name.log)"
    grep -E '^#[0-9]+.*(DONE|pulse)|^(stat::|SUMMARY|==[0-9]+==ERROR)' \
        "$build/fuzz_$name.log" | tail -n 12
done
exit $status
