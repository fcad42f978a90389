#!/usr/bin/env bash
# The converter's speed and memory on a batch of large photos, against
# ImageMagick's remap run in parallel by xargs. Not part of CI.
#
#   bench/convert_speed.sh [COUNT] [WORK_FOLDER]
#
# Makes COUNT (200) JPEGs of 4000 x 3000 from the nature photos of
# mate-backgrounds (cropped, turned and tinted, so that no two are alike)
# into WORK_FOLDER (build-bench/convert-speed), once; then times:
#   - quiltmark-convert on all of them, all 16 palettes scored, in both
#     matching modes;
#   - xargs -P$(nproc) running ImageMagick's remap for one palette each;
# and measures the peak memory of one worker (-j1) against one decoded
# picture.
set -euo pipefail
cd "$(dirname "$0")/.."

count=${1:-200}
work=${2:-build-bench/convert-speed}
jobs=$(nproc 2>/dev/null || echo 2)

scripts/setup.sh bench || { echo "bench: set-up failed" >&2; exit 1; }
cmake --preset bench > /dev/null
cmake --build --preset bench -j "${BUILD_JOBS:-$jobs}" --target quiltmark_convert quiltmark
converter=build-bench/bin/quiltmark-convert

mkdir -p "$work/photos"
made=$(find "$work/photos" -name '*.jpg' | wc -l)
if ((made < count)); then
    echo "making $count photos of 4000 x 3000 in $work/photos"
    sources=(/usr/share/backgrounds/mate/nature/*.jpg)
    for ((i = 0; i < count; i++)); do
        source=${sources[i % ${#sources[@]}]}
        printf '%s %s %d %d\n' "$source" "$work/photos/photo-$(printf %03d "$i").jpg" \
            $((90 + i % 20)) $((i % 4 * 90))
    done | xargs -P "$jobs" -L 1 sh -c \
        'convert "$0" -resize 4000x3000^ -gravity center -extent 4000x3000 -rotate "$3" \
                 -resize 4000x3000^ -extent 4000x3000 -modulate 100,"$2" -quality 90 "$1"'
fi

# Palette 1 as ImageMagick's remap picture: its 15 colours, drawn by the
# converter from a pattern that holds each once.
python3 - "$work/palette1.qmp" << 'PY'
import struct, sys
codes = "".join("123456789ABCDEF"[i % 15] for i in range(1024)).encode()
open(sys.argv[1], "wb").write(codes + struct.pack("<H", 0) + b"\0" * 12 + struct.pack("<H", 1))
PY
"$converter" --render "$work/palette1.qmp" -o "$work/palette1.png" --force

seconds() {
    local start=$(date +%s.%N)
    "$@"
    echo "$(date +%s.%N) - $start" | bc
}

echo
echo "== $count photos, $jobs cores"
rm -rf "$work/out-perceptual" "$work/out-library" "$work/out-magick"
perceptual=$(seconds "$converter" "$work/photos" -o "$work/out-perceptual" -q)
echo "quiltmark-convert, perceptual, 16 palettes: $perceptual s"
library=$(seconds "$converter" "$work/photos" -o "$work/out-library" --match library -q)
echo "quiltmark-convert, library, 16 palettes:    $library s"
mkdir -p "$work/out-magick"
magick=$(seconds sh -c "ls '$work/photos'/*.jpg | xargs -P $jobs -I{} sh -c 'convert \"\$1\" \
    -colorspace RGB -resize 32x32! -colorspace sRGB -type TrueColor -dither FloydSteinberg \
    -remap \"$work/palette1.png\" \"$work/out-magick/\$(basename \"\$1\" .jpg).png\"' _ {}")
echo "ImageMagick remap, xargs -P$jobs, 1 palette: $magick s"
echo "speed-up: $(echo "scale=1; $magick / $perceptual" | bc)x perceptual," \
    "$(echo "scale=1; $magick / $library" | bc)x library (goal: 10x)"

# Peak memory of one worker: the resident peak of a -j1 run over 20 photos,
# less that of the program doing nothing, against one decoded picture
# (4000 x 3000 x 4 bytes).
peak() {
    /usr/bin/time -f %M "$@" 2>&1 > /dev/null | tail -n 1
}
mkdir -p "$work/one"
# (Not ls | head: head's early exit would end the script under pipefail.)
photos=("$work/photos"/*.jpg)
printf '%s\n' "${photos[@]:0:20}" > "$work/twenty"
idle=$(peak "$converter" --version)
decoded=$((4000 * 3000 * 4 / 1024))
for mode in perceptual library; do
    rm -rf "$work/one"
    used=$(peak "$converter" $(cat "$work/twenty") -o "$work/one" -j1 -q --match "$mode")
    echo "peak memory of one worker, $mode: $(((used - idle) / 1024)) MiB above idle," \
        "$(echo "scale=2; ($used - $idle) / $decoded" | bc)x one decoded picture" \
        "($((decoded / 1024)) MiB; goal: 1.5x)"
done
