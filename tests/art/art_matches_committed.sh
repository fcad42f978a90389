#!/bin/bash
# Redraws the main window's pictures with mkart into WORK_FOLDER and compares
# each, byte for byte, with the committed one: every committed picture must be
# drawn the same, and every picture drawn must be committed.
#
#   art_matches_committed.sh MKART WORK_FOLDER ART_FOLDER CMAKE
set -uo pipefail

mkart=$1
work=$2
art=$3
cmake=$4

# Exit status 77: the test is skipped.
if ! command -v fc-list > /dev/null; then
    echo "art test skipped: fc-list is missing (Debian: fontconfig)"
    exit 77
fi
# Not grep -q: the pipe would fail when grep stops reading early.
if ! fc-list | grep -i comfortaa > /dev/null; then
    echo "art test skipped: the Comfortaa font is missing (Debian: fonts-comfortaa)"
    exit 77
fi

rm -rf "$work"
mkdir -p "$work"
"$mkart" "$work" || { echo "FAIL: mkart failed"; exit 1; }

status=0
for committed in "$art"/*.png; do
    name=${committed##*/}
    if [[ ! -f $work/$name ]]; then
        echo "FAIL: mkart does not draw $name"
        status=1
    elif ! "$cmake" -E compare_files "$committed" "$work/$name"; then
        echo "FAIL: $name as drawn ($work/$name) differs from the committed one"
        status=1
    fi
done
for drawn in "$work"/*.png; do
    [[ -f $art/${drawn##*/} ]] || { echo "FAIL: ${drawn##*/} is drawn but not committed"; status=1; }
done
if ((status != 0)); then
    echo "If the change is meant, redraw the pictures with: <build>/tools/mkart/mkart designer/art"
    exit 1
fi
echo "PASS: all $(ls "$art"/*.png | wc -l) pictures match"
