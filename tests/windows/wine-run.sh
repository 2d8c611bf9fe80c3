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
exec "$loader" "$@" </dev/null
