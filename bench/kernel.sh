#!/bin/sh
# Runs the kernel suites of both builds in alternating rounds, pinned to one
# processor, and prints the medians: the outer iteration of each build and
# their ratio, each module against its floor, the parts of the floor.
#
#     sh bench/kernel.sh [BUILD]
#
# BENCH_ROUNDS (3), BENCH_REPETITIONS (5), BENCH_MIN_TIME (0.1 seconds per
# repetition) and BENCH_CPU (the last processor) change how it runs.
set -eu

build=${1:-build}
rounds=${BENCH_ROUNDS:-3}
repetitions=${BENCH_REPETITIONS:-5}
min_time=${BENCH_MIN_TIME:-0.1}
processors=$(nproc 2>/dev/null || echo 1)
cpu=${BENCH_CPU:-$((processors - 1))}
results=$build/bench/results

pin() {
    if command -v taskset >/dev/null 2>&1; then taskset -c "$cpu" "$@"; else "$@"; fi
}

mkdir -p "$results"
rm -f "$results"/*.csv "$results"/*.txt
round=1
while [ "$round" -le "$rounds" ]; do
    for program in dmorv32 dmorv; do
        echo "round $round of $rounds: kernel_bench_$program"
        pin "$build/bench/kernel_bench_$program" \
            --benchmark_repetitions="$repetitions" \
            --benchmark_report_aggregates_only=true \
            --benchmark_min_time="$min_time" \
            --benchmark_out="$results/$program.$round.csv" \
            --benchmark_out_format=csv \
            >"$results/$program.$round.txt" 2>&1
    done
    round=$((round + 1))
done
echo
awk -f "$(dirname "$0")/compare.awk" "$(dirname "$0")/floors.txt" "$results"/*.csv
