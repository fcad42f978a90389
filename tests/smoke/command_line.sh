#!/bin/bash
# The designer's command line without a display: --help and --version print
# and end with 0 before any window could be made, a wrong option prints the
# error and the usage on standard error and ends with 2, and Qt's own options
# reach Qt (which, told of a platform or a display that is not there, names
# it and aborts).
#
#   command_line.sh PROGRAM VERSION
set -uo pipefail

program=$1
version=$2
failures=0
ulimit -c 0

# Runs the program with the arguments after the first three, without a
# display, and checks its status ($1), that its standard output matches the
# pattern $2 and its standard error the pattern $3 (grep -E, on the whole
# output; an empty pattern asks for no output at all).
check() {
    local status=$1 out=$2 err=$3
    shift 3
    local got
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" "$@" > out.txt 2> err.txt
    got=$?
    local problem=
    ((got == status)) || problem+=" status $got, not $status;"
    for stream in out err; do
        local pattern=${!stream} text
        text=$(< "$stream.txt")
        if [[ -z $pattern ]]; then
            [[ -z $text ]] || problem+=" std$stream '$text', not empty;"
        elif ! grep -Eq -- "$pattern" <<< "$text"; then
            problem+=" std$stream '$text' does not match '$pattern';"
        fi
    done
    if [[ -n $problem ]]; then
        echo "FAIL: quiltmark $*:$problem"
        failures=$((failures + 1))
    else
        echo "ok: quiltmark $*"
    fi
}

scratch=$(mktemp -d) || exit 1
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1
usage='^Usage: quiltmark \[options\] \[FILE\]'
check 0 "$usage" '' --help
check 0 "$usage" '' -h
check 0 "^quiltmark $version\$" '' --version
check 0 "^quiltmark $version\$" '' -v
check 2 '' "^quiltmark: Unknown option 'bogus'\.\$" --bogus
check 2 '' "$usage" --bogus
check 2 '' "^quiltmark: Missing value after '-platform'\.\$" -platform
check 0 "^quiltmark $version\$" '' -platform offscreen -style fusion --version
check 134 '' 'platform plugin "nosuch"' -platform nosuch
check 134 '' 'could not connect to display :4242' -display :4242 -platform xcb

((failures == 0)) || exit 1
echo "PASS: the command line without a display"
