#!/bin/sh
# Records the reports that the runner's parser tests read: both programs run
# with their answers piped in (or standard handles as named) and their clock
# faked by libfaketime, so that every figure follows from the clock steps.
#
#     sh tests/runner/recordings/record.sh BUILD
#
# Writes NAME.out (standard output), NAME.err (standard error) and a line
# "NAME STATUS" in status.txt for each case; NAME is CASE.PROGRAM.
set -eu
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
library=/usr/lib/$(gcc -print-multiarch 2>/dev/null || echo x86_64-linux-gnu)/faketime/libfaketime.so.1
: > "$here/status.txt"

# record CASE PROGRAM CLOCK INPUT [STDIN-FILE [STDOUT-FILE]]: CLOCK is a
# FAKETIME value; a stdin file (a directory: reading fails) or a stdout
# file (/dev/full, or any other opened for reading only) replaces the pipe.
record() {
    name=$1.$2
    in=${5:-}
    out=${6:-}
    set +e
    if [ -n "$in" ]; then
        env -i TZ=UTC LD_PRELOAD="$library" FAKETIME="$3" "$build/$2" <"$in" >"$here/$name.out" 2>"$here/$name.err"
    elif [ "$out" = /dev/full ]; then
        : > "$here/$name.out"
        printf "$4" | env -i TZ=UTC LD_PRELOAD="$library" FAKETIME="$3" "$build/$2" 2>"$here/$name.err" >/dev/full
    elif [ -n "$out" ]; then
        # Standard output opened for reading only: every write is refused.
        : > "$here/$name.out"
        printf "$4" | env -i TZ=UTC LD_PRELOAD="$library" FAKETIME="$3" "$build/$2" 2>"$here/$name.err" 1<"$out"
    else
        printf "$4" | env -i TZ=UTC LD_PRELOAD="$library" FAKETIME="$3" "$build/$2" >"$here/$name.out" 2>"$here/$name.err"
    fi
    status=$?
    set -e
    echo "$name $status" >> "$here/status.txt"
    # The library's per-process state, left behind by a program that ends
    # with _exit.
    rm -f /dev/shm/faketime_shm_* /dev/shm/sem.faketime_sem_* 2>/dev/null || true
}

frozen="2026-12-22 10:00:00"
for program in dmorv32 dmorv; do
    # Every reading of the clock 2.75 s after the one before: both passes
    # last 2.75 s, the second draws the warning.
    record complete_warning $program "@2026-12-22 10:00:00 i2.75" '10\n5\n'
    # 12 s passes: no warning.
    record complete $program "@2026-12-22 10:00:00 i12.00" '10\n5\n'
    # Passes of a hundredth of a second at INNER x OUTER = 100000: rates
    # and the rate error at or beyond the width of their fields.
    record asterisks $program "@2026-12-22 10:00:00 i0.01" '1000\n100\n'
    record invalid_integer $program "$frozen" 'abc\n'
    record integer_overflow $program "$frozen" '99999999999\n'
    record multiple_radix $program "$frozen" '16#1#2\n'
    record illegal_radix $program "$frozen" '37#1\n'
    record repeat_below_one $program "$frozen" '0*7\n'
    record multiple_repeat $program "$frozen" '2*3*4\n'
    record quoted_value $program "$frozen" "'5'\\n"
    record end_of_input $program "$frozen" ''
    # A frozen clock: the first pass lasts no step of the clock.
    record divide_by_zero $program "$frozen" '1\n1\n'
    record invalid_operation $program "$frozen" '5\n0\n'
    record no_space $program "$frozen" '1\n1\n' "" /dev/full
    readonly_file=$(mktemp)
    record read_only $program "$frozen" '1\n1\n' "" "$readonly_file"
    rm -f "$readonly_file"
    record read_fails $program "$frozen" '' /
done
# The checked build stops at the product 899 x INNER.
record checked_overflow dmorv "$frozen" '2388748\n1\n'
