#!/bin/sh
# Installs the Debian packages named on the command line that are missing.
# As root it installs them; otherwise it names the line to run.
missing=""
for package in "$@"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null)
    case "$status" in
        *"ok installed"*) ;;
        *) missing="$missing $package" ;;
    esac
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" = "0" ]; then
    echo "Installing:$missing"
    export DEBIAN_FRONTEND=noninteractive
    # Packages of another architecture (name:i386) need it added first.
    for package in $missing; do
        case "$package" in
            *:*) architecture=${package#*:}
                 dpkg --print-foreign-architectures | grep -qx "$architecture" ||
                     dpkg --add-architecture "$architecture" ;;
        esac
    done
    apt-get update && apt-get install -y -o DPkg::Lock::Timeout=600 $missing
else
    echo "Missing Debian packages. Run as root:" >&2
    echo "    apt-get update && apt-get install -y$missing" >&2
    exit 1
fi
