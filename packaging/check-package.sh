#!/bin/sh
# Checks the Debian package of the programs.
#
#   check-package.sh contents BUILD   makes the package from the build folder
#                                     BUILD into a scratch folder, unpacks it
#                                     into a scratch root (dpkg -x) and checks
#                                     its metadata, its files and that its
#                                     programs run from there; then checks
#                                     what `cmake --install` puts into a
#                                     staging root
#   check-package.sh installed DEB    runs lintian on the package DEB, then
#                                     installs it with dpkg, runs the programs
#                                     from their installed path, and removes
#                                     it again (as root)
set -eu

fail() {
    echo "check-package: $*" >&2
    exit 1
}

# The control fields that must be as given; the dependencies come from
# dpkg-shlibdeps, and every program needs at least the C library.
check_metadata() {
    deb=$1
    field() { dpkg-deb -f "$deb" "$1"; }
    [ "$(field Package)" = dmorv ] || fail "Package is '$(field Package)', not dmorv"
    [ "$(field Section)" = utils ] || fail "Section is '$(field Section)', not utils"
    [ "$(field Priority)" = optional ] || fail "Priority is '$(field Priority)', not optional"
    [ "$(field Architecture)" = "$(dpkg --print-architecture)" ] ||
        fail "Architecture is '$(field Architecture)', not this machine's"
    case "$(field Version)" in
        [0-9]*.[0-9]*-[0-9]*) ;;
        *) fail "Version '$(field Version)' is not upstream version and Debian release" ;;
    esac
    changelog_version=$(sed -n '1s/^dmorv (\([^)]*\)).*/\1/p' "$(dirname "$0")/changelog")
    [ "$(field Version)" = "$changelog_version" ] ||
        fail "Version '$(field Version)' differs from the changelog's $changelog_version"
    case "$(field Maintainer)" in
        *" <"*@*">") ;;
        *) fail "Maintainer '$(field Maintainer)' is not a name and an address" ;;
    esac
    depends=$(field Depends)
    echo "$depends" | grep -Eq "(^|, )libc6 \(>= [^)]+\)" || fail "Depends '$depends' lacks a versioned libc6"
    description=$(field Description)
    [ "$(echo "$description" | head -n 1)" = "double-precision floating-point benchmark for the console" ] ||
        fail "the summary of the description is '$(echo "$description" | head -n 1)'"
    [ "$(echo "$description" | wc -l)" -gt 3 ] || fail "the description has no extended text"
}

# Exactly these files, nothing of the tests or the benchmarks.
check_files() {
    deb=$1
    root=$2
    expected="./usr/bin/dmorv
./usr/bin/dmorv32
./usr/share/doc/dmorv/README.md
./usr/share/doc/dmorv/changelog.Debian.gz
./usr/share/doc/dmorv/copyright
./usr/share/man/man1/dmorv.1.gz
./usr/share/man/man1/dmorv32.1.gz"
    if [ -n "${RUNNER:-}" ]; then
        expected=$(printf '%s\n./usr/bin/dmorv-run' "$expected" | sort)
    fi
    files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $NF }' | sort)
    [ "$files" = "$expected" ] || fail "the package holds
$files
instead of
$expected"
    dpkg-deb -c "$deb" | awk '$2 != "root/root" { bad = 1; print } END { exit bad }' >&2 ||
        fail "files not owned by root"
    for program in dmorv32 dmorv; do
        [ -x "$root/usr/bin/$program" ] || fail "$program is not executable"
        readelf -S "$root/usr/bin/$program" | grep -q '\.symtab' && fail "$program is not stripped"
        gzip -t "$root/usr/share/man/man1/$program.1.gz" || fail "the manual page of $program is no gzip file"
    done
    gzip -t "$root/usr/share/doc/dmorv/changelog.Debian.gz" || fail "changelog.Debian.gz is no gzip file"
    grep -q '^License: Expat$' "$root/usr/share/doc/dmorv/copyright" || fail "copyright names no licence"
    grep -q '^Copyright: .*the dmorv authors$' "$root/usr/share/doc/dmorv/copyright" ||
        fail "copyright names no holder"
}

# What an install from source puts under DESTDIR and the prefix: the
# licence itself in place of the package's copyright file and changelog.
check_install() {
    build=$1
    stage=$2
    DESTDIR="$stage" cmake --install "$build" --prefix /opt/dmorv >/dev/null || fail "cmake --install failed"
    expected="./opt/dmorv/bin/dmorv
./opt/dmorv/bin/dmorv32
./opt/dmorv/share/doc/dmorv/LICENSE
./opt/dmorv/share/doc/dmorv/README.md
./opt/dmorv/share/man/man1/dmorv.1.gz
./opt/dmorv/share/man/man1/dmorv32.1.gz"
    if [ -n "${RUNNER:-}" ]; then
        expected=$(printf '%s\n./opt/dmorv/bin/dmorv-run' "$expected" | sort)
    fi
    files=$(cd "$stage" && find . -type f | sort)
    [ "$files" = "$expected" ] || fail "cmake --install put
$files
instead of
$expected"
}

# A whole run of each program in the folder BIN, its answers through a pipe:
# 20000 inner loops keep each pass far above the clock's step.
check_runs() {
    bin=$1
    for program in dmorv32 dmorv; do
        output=$(printf '20000\n1\n' | "$bin/$program") || fail "$bin/$program ended with status $?"
        for line in "Pass # 02:          1 outer loop(s),     40000 inner loop(s)" \
                    "%    error   ="; do
            echo "$output" | grep -Fq "$line" || fail "$bin/$program wrote no line '$line'"
        done
    done
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

case "${1:-}" in
contents)
    build=$2
    [ -x "$build/dmorv-run" ] && RUNNER=1
    (cd "$build" && cpack -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1) ||
        { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
    deb=$(ls "$scratch"/out/dmorv_*.deb)
    dpkg-deb --info "$deb" >/dev/null || fail "$deb is no Debian package"
    dpkg -x "$deb" "$scratch/root"
    check_metadata "$deb"
    check_files "$deb" "$scratch/root"
    check_runs "$scratch/root/usr/bin"
    check_install "$build" "$scratch/stage"
    echo "check-package: $(basename "$deb") holds what it should and its programs run; so does an install"
    ;;
installed)
    deb=$2
    [ "$(id -u)" = 0 ] || fail "installing the package needs root"
    lintian --fail-on error --tag-display-limit 0 "$deb" || fail "lintian finds errors in $deb"
    dpkg -i "$deb"
    check_runs /usr/bin
    [ -f /usr/share/man/man1/dmorv32.1.gz ] || fail "the manual page is not installed"
    dpkg -r dmorv
    for path in /usr/bin/dmorv32 /usr/bin/dmorv /usr/share/man/man1/dmorv32.1.gz /usr/share/doc/dmorv; do
        [ ! -e "$path" ] || fail "$path is left after removal"
    done
    echo "check-package: $(basename "$deb") is lintian-clean of errors, installs, runs and removes"
    ;;
*)
    fail "usage: check-package.sh contents BUILD | installed DEB"
    ;;
esac
