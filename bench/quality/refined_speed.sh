#!/usr/bin/env bash
# The converter's time per picture with each dithering, one thread: the
# quality corpus's pictures made small (128 x 96 PNGs, so that decoding costs
# little), converted by quiltmark-convert -j 1 with --dither none,
# floyd-steinberg and refined, without and with --report (which has all 16
# palettes rendered). Prints the median of ROUNDS (5) runs of each, per
# picture. Not part of CI.
#
#   bench/quality/refined_speed.sh [ROUNDS] [WORK]   (WORK: build-bench/refined-speed)
set -euo pipefail
cd "$(dirname "$0")/../.."
rounds=${1:-5}
work=${2:-build-bench/refined-speed}
converter=build-bench/bin/quiltmark-convert
magick=/usr/bin/convert-im6.q16

scripts/setup.sh bench >/dev/null
[ -f build-bench/CMakeCache.txt ] || cmake --preset bench >/dev/null
cmake --build build-bench --target quiltmark_convert -j6 >/dev/null

mkdir -p "$work/pictures"
if [ -z "$(ls "$work/pictures")" ]; then
    n=0
    for picture in /usr/lib/python3/dist-packages/skimage/data/*.png \
                   /usr/share/backgrounds/mate/nature/*.jpg; do
        for turn in 0 90 180 270; do
            n=$((n + 1))
            "$magick" "$picture" -rotate "$turn" -resize '128x96!' "$work/pictures/$n.png" \
                2>/dev/null || true
        done
    done
fi
count=$(find "$work/pictures" -name '*.png' | wc -l)

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
run() {
    local out=$work/out start end
    for _ in $(seq "$rounds"); do
        rm -rf "$out" && mkdir -p "$out"
        start=$(date +%s%N)
        "$converter" -j 1 -q --force -o "$out" "$@" "$work"/pictures/*.png >/dev/null
        end=$(date +%s%N)
        echo $(((end - start) / 1000))
    done | median
}
printf '%d pictures, 128 x 96, one thread; median of %d runs, ms a picture\n' "$count" "$rounds"
for dither in none floyd-steinberg refined; do
    plain=$(run --dither "$dither")
    report=$(run --dither "$dither" --report "$work/report.csv")
    printf '%-16s %8.2f   with --report %8.2f\n' "$dither" \
        "$(echo "$plain / 1000 / $count" | bc -l)" "$(echo "$report / 1000 / $count" | bc -l)"
done
