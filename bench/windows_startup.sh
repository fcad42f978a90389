#!/bin/bash
# Start-up to first paint of quiltmark.exe under Wine beside the Linux
# build's designer, started in turn, pair by pair, on one X server of its
# own (so that a shared machine's load weighs on both alike). The clock runs
# from the start of the process to the first screenshot that shows the main
# window painted, polled as fast as screenshots go (some tens of
# milliseconds): coarse, but alike for both. Prints both medians and the
# median of the pairs' ratios. The Wine prefix is made once, before the first
# pair, and kept warm.
#
#   bench/windows_startup.sh [PAIRS]   (after scripts/setup.sh windows, the
#                                       default and windows presets built)
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
pairs=${1:-10}
work=$(mktemp -d "${TMPDIR:-/tmp}/quiltmark-startup.XXXXXX")
manager=
source tests/smoke/helpers.sh

if [[ ${2:-} != --on-display ]]; then
    need_tools Xvfb xdotool import convert od wine wineserver
    [[ -x build-windows/bin/quiltmark.exe && -x build/bin/quiltmark ]] ||
        { echo "build the default and windows presets first"; exit 1; }
    export WINEPREFIX=$work/prefix WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    (unset DISPLAY && wine wineboot --init > /dev/null 2>&1 && wineserver -w) || fail "no Wine prefix"
    on_own_display "$0" "$pairs" --on-display
    status=$?
    wineserver -k 2> /dev/null
    rm -rf "$work"
    exit $status
fi

width=528
height=425
now() { date +%s%N; }

# Milliseconds from starting "$@" to its painted main window; ends it.
quiet() { "$@" > /dev/null 2>&1; }
first_paint() {
    local start=$(($(now) / 1000000))
    program=quiet
    start_designer "$@"
    echo $(($(now) / 1000000 - start))
    close_designer
}

# Once each first, unmeasured: the file caches and Wine's own start-up.
first_paint "$root/build/bin/quiltmark" > /dev/null
(cd "$root/build-windows/bin" && first_paint wine quiltmark.exe > /dev/null)

linux=()
windows=()
ratios=()
for ((i = 0; i < pairs; ++i)); do
    l=$(first_paint "$root/build/bin/quiltmark")
    w=$(cd "$root/build-windows/bin" && first_paint wine quiltmark.exe)
    linux+=("$l")
    windows+=("$w")
    ratios+=("$(awk -v w="$w" -v l="$l" 'BEGIN { printf "%.2f", w / l }')")
done
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
echo "start-up to first paint, $pairs pairs: Linux median $(median "${linux[@]}") ms," \
    "Wine median $(median "${windows[@]}") ms, median ratio $(median "${ratios[@]}")"
