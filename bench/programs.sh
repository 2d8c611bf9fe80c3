#!/bin/sh
# Runs both programs end to end, with the answers piped in and counts that
# make each pass last several seconds, and prints their rates and the ratio.
#
#     sh bench/programs.sh [BUILD]
#
# BENCH_PASS_SECONDS (4) is the length aimed at for the first pass (the
# second, at twice the inner count, lasts twice as long); BENCH_CPU (the last
# processor) is the processor both programs run on.
set -eu

build=${1:-build}
pass_seconds=${BENCH_PASS_SECONDS:-4}
processors=$(nproc 2>/dev/null || echo 1)
cpu=${BENCH_CPU:-$((processors - 1))}
inner=1000

pin() {
    if command -v taskset >/dev/null 2>&1; then taskset -c "$cpu" "$@"; else "$@"; fi
}

# Runs a program with INNER and OUTER; prints its report, or stops the
# script with the report when the run failed.
run() {
    if ! report=$(printf '%s\n%s\n' "$2" "$3" | pin "$build/$1" 2>&1); then
        echo "$1 failed:" >&2
        echo "$report" >&2
        exit 1
    fi
    echo "$report"
}

# The two rates of a report, then the two elapsed times.
pass_rates() { echo "$1" | awk '/Morvanders/ { printf "%s ", $3 }'; }
pass_times() { echo "$1" | awk '/Elapsed time/ { printf "%s ", $4 }'; }

# A short run of dmorv32 measures its rate, from which the outer count for
# passes of the wanted length follows: INNER x OUTER x 100 / rate seconds.
calibration=$(run dmorv32 100 100)
set -- $(pass_rates "$calibration")
outer=$(awk -v rate="$1" -v seconds="$pass_seconds" -v inner="$inner" \
    'BEGIN { o = int(seconds * rate / (100 * inner)) + 1; print (o < 1 ? 1 : o) }')

echo "Both programs with INNER = $inner and OUTER = $outer (the second pass at INNER = $((inner * 2)))"
echo
printf '%-10s %14s %14s %16s %16s\n' "" "pass 1 time" "pass 2 time" "pass 1 rate" "pass 2 rate"
for program in dmorv32 dmorv; do
    report=$(run "$program" "$inner" "$outer")
    set -- $(pass_times "$report") $(pass_rates "$report")
    printf '%-10s %12s s %12s s %16s %16s\n' "$program" "$1" "$2" "$3" "$4"
    eval "rate_${program}_1=$3 rate_${program}_2=$4"
done
echo "(rates in double-precision kilomorvs/second)"
echo
awk -v a1="$rate_dmorv32_1" -v a2="$rate_dmorv32_2" -v b1="$rate_dmorv_1" -v b2="$rate_dmorv_2" 'BEGIN {
    printf "dmorv32 rate / dmorv rate (= dmorv time / dmorv32 time): pass 1 %.3f, pass 2 %.3f\n", a1 / b1, a2 / b2
}'
