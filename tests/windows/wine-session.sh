#!/bin/sh
# Runs a command (the Windows test suites) inside a Wine session of its own:
# a fresh prefix in a temporary folder, prepared once, a server that stays
# up while the command's runs go in parallel, and everything stopped and
# removed at the end. Usage: wine-session.sh COMMAND [ARGUMENT...]
set -u
WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/dmorv-wine-XXXXXX") || exit 1
WINEDEBUG=-all
export WINEPREFIX WINEDEBUG

stop() {
    wineserver -k >/dev/null 2>&1
    wineserver -w >/dev/null 2>&1
    rm -rf "$WINEPREFIX"
}
trap stop EXIT
trap 'exit 130' INT TERM

# Create the prefix and let its first boot finish, without the .NET and
# HTML engines that it would offer to fetch: the programs use neither.
WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i </dev/null >/dev/null 2>&1
wineserver -w
# One server for all runs, and the services that a session starts brought
# up now, with no test's standard handles to hold on to.
wineserver -p </dev/null >/dev/null 2>&1
wineboot </dev/null >/dev/null 2>&1

"$@"
