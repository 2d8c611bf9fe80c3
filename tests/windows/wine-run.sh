#!/bin/sh
# Runs a Windows test program under Wine: the emulator of the cross-built
# test suites. Usage: wine-run.sh LOADER PROGRAM [ARGUMENT...]
#
# The prefix is the one that wine-session.sh has prepared and warmed; the
# program gets an explicit standard input (a closed handle would be taken
# for a disk file under Wine) and Wine writes none of its own messages.
loader=$1
shift
if [ -z "$WINEPREFIX" ]; then
    echo "wine-run.sh: no WINEPREFIX; run the Windows tests inside tests/windows/wine-session.sh" >&2
    exit 2
fi
export WINEDEBUG=-all
"$loader" "$@" </dev/null
status=$?
# Now and then, with many programs starting at once, Wine's loader itself
# dies of a segmentation fault (status 128 + 11), in its own code, before or
# after the program's work. That is no result of the program's: it runs once
# more. A Windows program's own faults end it with their exception code.
if [ "$status" -eq 139 ]; then
    echo "wine-run.sh: Wine's loader died of a segmentation fault; running the program once more" >&2
    "$loader" "$@" </dev/null
    status=$?
fi
exit "$status"
