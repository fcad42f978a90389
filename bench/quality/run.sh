#!/bin/sh
# The perceptual matching on a corpus of real pictures that ship in Debian
# packages: the photos of python3-skimage's data folder, mate-backgrounds'
# nature photos, and a few logos and text graphics. Each picture is turned
# into a pattern by the designer's rule (the library), by the perceptual
# matching without dithering, with Floyd-Steinberg and ordered dithering, and
# by ImageMagick's dithered remap with every palette (quantised in sRGB and
# in Lab) and by image-q (npm) in every way it remaps, and each pattern is
# scored against the picture: CIEDE2000 plain and blurred, the structural
# similarity of the lightness, which ssim_check.py holds to scikit-image's,
# and the share of cells that differ from all their neighbours. Never run in
# CI.
#
#   bench/quality/run.sh [WORK]     (default WORK: build-bench/quality)
#
# Installs what is missing (scripts/setup.sh bench: python3-skimage,
# mate-backgrounds, imagemagick, node and image-q), builds bench_quality in
# build-bench/, and prints the means; WORK/anchors.txt holds every anchor's;
# WORK/previews/ holds each picture beside its patterns, 10 times enlarged.
set -eu

root=$(cd "$(dirname "$0")/../.." && pwd)
work=${1:-$root/build-bench/quality}
skimage=/usr/lib/python3/dist-packages/skimage/data
mate=/usr/share/backgrounds/mate/nature
# ImageMagick itself, not any wrapper earlier on the PATH.
magick=/usr/bin/convert-im6.q16

step() { printf '== %s\n' "$*" >&2; }

cd "$root"
step "installing what is missing"
scripts/setup.sh bench || { echo "quality: set-up failed" >&2; exit 1; }

step "building bench_quality (build-bench/)"
[ -f build-bench/CMakeCache.txt ] || cmake --preset bench >/dev/null
cmake --build build-bench --target bench_quality -j6 >/dev/null

# The corpus: 14 photos, 12 nature photos, 7 logos and text graphics. A
# picture that is not there is left out.
pictures=""
for name in astronaut.png brick.png camera.png chelsea.png coffee.png coins.png grass.png \
            gravel.png hubble_deep_field.jpg ihc.png moon.png motorcycle_left.png retina.jpg \
            rocket.jpg logo.png text.png page.png; do
    [ -f "$skimage/$name" ] && pictures="$pictures $skimage/$name"
done
for picture in "$mate"/*.jpg /usr/share/pixmaps/debian-logo.png \
               /usr/share/pixmaps/sympylogo_big.png \
               /usr/share/icons/hicolor/256x256/apps/display-im6.q16.png \
               /usr/share/matplotlib/mpl-data/sample_data/logo2.png; do
    [ -f "$picture" ] && pictures="$pictures $picture"
done

export QT_QPA_PLATFORM=offscreen
bench=build-bench/bench/quality/bench_quality
mkdir -p "$work"

# ImageMagick as people use it: reduced in linear light to the size the
# aspect-kept fitting gives, put on white where the fitting puts it (so that
# both sides are scored on the same 32 x 32 square and the margins are
# dithered too), then remapped with Floyd-Steinberg to each palette,
# quantised in sRGB and in Lab.
step "ImageMagick: every picture with every palette"
# shellcheck disable=SC2086  # the list of pictures is split on purpose
"$bench" jobs "$work" $pictures >"$work/jobs.txt"
# shellcheck disable=SC2016  # expanded by the inner shell
xargs -P "$(nproc)" -L 1 sh -c '
    [ -s "$7" ] && exit 0
    "$0" -size 32x32 xc:white \( "$1" -auto-orient -colorspace RGB -resize "$2x$3!" \
        -colorspace sRGB \) -geometry "+$4+$5" -composite -type TrueColor \
        -quantize "$8" -dither FloydSteinberg -remap "$6" "PNG24:$7"' "$magick" <"$work/jobs.txt"

# image-q on the same reference rounded to 8-bit sRGB: every colour distance
# with every way of remapping, each palette.
step "image-q: every picture with every palette and variant"
# shellcheck disable=SC2016  # expanded by the inner shell
find "$work/reference" -name '*.rgb' -print0 | xargs -0 -P "$(nproc)" -I '{}' sh -c '
    out="$0/imageq/$(basename "$1" .rgb).txt"
    [ -s "$out" ] && exit 0
    node bench/quality/node/imageq.js "$0/palettes.txt" "$1" "$out.part" && mv "$out.part" "$out"' \
    "$work" '{}'

step "scoring"
# shellcheck disable=SC2086
"$bench" score "$work" $pictures

step "SSIM against scikit-image"
/usr/bin/python3 bench/quality/ssim_check.py "$work"
