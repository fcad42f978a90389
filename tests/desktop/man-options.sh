#!/bin/bash
# Every long option that a program's --help lists is described in its man
# page, so the page keeps up with the program.
#
#   man-options.sh PROGRAM MAN_PAGE
set -uo pipefail

program=$1
page=$2

help=$(QT_QPA_PLATFORM=offscreen "$program" --help) || { echo "FAIL: $program --help failed"; exit 1; }
# Qt's own --help-all lists the toolkit's options, not the program's.
options=$(grep -oE -- '--[a-z][a-z0-9-]*' <<< "$help" | grep -vx -- '--help-all' | sort -u)
[[ -n $options ]] || { echo "FAIL: $program --help lists no long option"; exit 1; }
missing=()
for option in $options; do
    # In the page's source a hyphen is written \-.
    grep -qF -- "${option//-/\\-}" "$page" || missing+=("$option")
done
if ((${#missing[@]})); then
    echo "FAIL: $(basename "$page") does not describe ${missing[*]}"
    exit 1
fi
echo "PASS: $(basename "$page") describes" $options
