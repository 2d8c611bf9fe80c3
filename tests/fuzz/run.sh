#!/bin/sh
# Runs every fuzz target of a fuzz build for the given number of seconds,
# one after the other, starting from the seed corpus in the tree. What a
# run finds goes to the build folder: the inputs it adds to the corpus, and
# the input of any failure, which ends the run with a failure status.
#
#     sh tests/fuzz/run.sh BUILD SECONDS
set -u
build=$1
seconds=$2
here=$(dirname "$0")
status=0
for target in free_read fields; do
    for program in dmorv32 dmorv; do
        name=fuzz_${target}_${program}
        work=$build/fuzz/work/$name
        mkdir -p "$work/corpus"
        printf '%s: %s seconds ... ' "$name" "$seconds"
        # New inputs go to the first folder; the seeds stay as they are.
        if "$build/fuzz/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
            -artifact_prefix="$work/" "$work/corpus" "$here/corpus/$target" >"$work/log" 2>&1; then
            tail -n 1 "$work/log"
        else
            echo "FAILED"
            tail -n 40 "$work/log"
            echo "(whole log: $work/log; failing inputs: $work/crash-* $work/leak-* $work/timeout-*)"
            status=1
        fi
    done
done
exit $status
