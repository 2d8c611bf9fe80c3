#!/bin/sh
# The Windows programs with each kind of floating-point code: builds
# dmorv32.exe and dmorv.exe once with SSE2 code and once with x87 code, runs
# all four under Wine in alternating rounds with the same counts, pinned to
# one processor, and prints the median rates and the ratio of the two kinds.
#
#     sh bench/windows.sh [BUILD]
#
# Skipped, with a message, where the MinGW-w64 compiler or Wine is missing
# (make test-windows installs them). BENCH_ROUNDS (3), BENCH_PASS_SECONDS (2)
# and BENCH_CPU (the last processor) change how it runs.
set -eu

# The script runs itself a second time inside the Wine session.
measuring=false
if [ "${1:-}" = "--measure" ]; then
    measuring=true
    shift
fi
build=${1:-build}
rounds=${BENCH_ROUNDS:-3}
pass_seconds=${BENCH_PASS_SECONDS:-2}
processors=$(nproc 2>/dev/null || echo 1)
cpu=${BENCH_CPU:-$((processors - 1))}
inner=1000
kinds="sse2 x87"

pin() {
    if command -v taskset >/dev/null 2>&1; then taskset -c "$cpu" "$@"; else "$@"; fi
}

# The rates of one run of a program with INNER and OUTER.
rates() {
    if ! report=$(printf '%s\n%s\n' "$inner" "$3" | pin /usr/lib/wine/wine "$build/windows-$1/$2.exe" 2>&1); then
        echo "$1 $2.exe failed:" >&2
        echo "$report" >&2
        exit 1
    fi
    echo "$report" | awk '/Morvanders/ { printf " %s", $3 }'
}

# Inside the Wine session: every program in every round, one line per run:
# kind, program, pass 1 rate, pass 2 rate.
if $measuring; then
    # A short run measures the rate, from which the outer count for passes
    # of the wanted length follows: INNER x OUTER x 100 / rate seconds.
    set -- $(rates sse2 dmorv32 100)
    outer=$(awk -v rate="$1" -v seconds="$pass_seconds" -v inner="$inner" \
        'BEGIN { o = int(seconds * rate / (100 * inner)) + 1; print (o < 1 ? 1 : o) }')
    echo "INNER = $inner, OUTER = $outer, $rounds rounds under Wine on processor $cpu" >&2
    round=1
    while [ "$round" -le "$rounds" ]; do
        for kind in $kinds; do
            for program in dmorv32 dmorv; do
                measured=$(rates "$kind" "$program" "$outer")
                echo "$kind $program$measured"
            done
        done
        round=$((round + 1))
    done
    exit 0
fi

if ! command -v i686-w64-mingw32-g++-posix >/dev/null 2>&1 || ! command -v wineserver >/dev/null 2>&1 ||
    [ ! -x /usr/lib/wine/wine ]; then
    echo "bench/windows.sh: skipped, no MinGW-w64 compiler or no 32-bit Wine (make test-windows installs them)"
    exit 0
fi

for kind in $kinds; do
    cmake -S . -B "$build/windows-$kind" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchains/i686-w64-mingw32.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DDMORV_TESTS=OFF -DDMORV_WINDOWS_FLOATING_POINT="$kind" >/dev/null
    cmake --build "$build/windows-$kind" -j "$processors" --target dmorv32 dmorv >/dev/null
done

echo "The Windows programs with SSE2 and with x87 code"
results=$(mktemp "${TMPDIR:-/tmp}/dmorv-windows-bench-XXXXXX")
trap 'rm -f "$results"' EXIT

sh tests/windows/wine-session.sh sh bench/windows.sh --measure "$build" >"$results"

awk '
    { key = $1 " " $2; n[key]++; rate[key, n[key]] = $4 }
    function median(key,    i, j, t, m, v) {
        m = n[key]
        for (i = 1; i <= m; i++) v[i] = rate[key, i]
        for (i = 2; i <= m; i++) for (j = i; j > 1 && v[j - 1] > v[j]; j--) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
        return m % 2 ? v[(m + 1) / 2] : (v[m / 2] + v[m / 2 + 1]) / 2
    }
    END {
        printf "%-10s %18s %18s %10s\n", "", "SSE2 code", "x87 code", "SSE2/x87"
        split("dmorv32 dmorv", programs, " ")
        for (p = 1; p <= 2; p++) {
            s = median("sse2 " programs[p]); x = median("x87 " programs[p])
            printf "%-10s %18.2f %18.2f %10.3f\n", programs[p] ".exe", s, x, s / x
        }
        print "(median pass 2 rates in double-precision kilomorvs/second)"
    }' "$results"
