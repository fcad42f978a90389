#!/usr/bin/env bash
# The converter's speed against its floors and against ImageMagick, and its
# memory. Not part of CI.
#
#   bench/convert_speed.sh [COUNT] [WORK_FOLDER] [ROUNDS]
#
# Makes, once, into WORK_FOLDER (build-bench/convert-speed): COUNT (120)
# JPEGs of 4000 x 3000 from the nature photos of mate-backgrounds (cropped,
# turned and tinted, so that no two are alike), and ten times as many of
# 640 x 480. Then times each pair below ROUNDS (5) times, the two in turn,
# and prints the medians and the median of the ratios pair by pair:
#   - quiltmark-convert, perceptual, on the large photos, against djpeg
#     decoding the same files at 1/8 under xargs -P$(nproc), one process a
#     file: the decode floor (entropy decoding is nearly all of a 1/8 decode);
#   - the same on the small photos;
#   - ImageMagick's remap for one palette, one thread a process
#     (MAGICK_THREAD_LIMIT=1) under xargs -P$(nproc), against
#     quiltmark-convert --match library and perceptual on the large photos;
#   - library mode against djpeg decoding the same files whole (its floor:
#     library mode fits the whole-size picture, as the designer does);
# and measures the peak memory of one worker (-j1) against one decoded
# picture. With BEFORE=/path/to/another/quiltmark-convert, that one is timed
# against the same floors in the same run, for a before and after.
set -euo pipefail
cd "$(dirname "$0")/.."

count=${1:-120}
work=${2:-build-bench/convert-speed}
rounds=${3:-5}
jobs=$(nproc 2>/dev/null || echo 2)

scripts/setup.sh bench || { echo "bench: set-up failed" >&2; exit 1; }
cmake --preset bench > /dev/null
cmake --build --preset bench -j "${BUILD_JOBS:-$jobs}" --target quiltmark_convert library
converter=build-bench/bin/quiltmark-convert

# make_photos FOLDER COUNT WIDTH HEIGHT
make_photos() {
    local folder=$1 count=$2 width=$3 height=$4 made i
    mkdir -p "$folder"
    made=$(find "$folder" -name '*.jpg' | wc -l)
    ((made < count)) || return 0
    echo "making $count photos of $width x $height in $folder"
    local sources=(/usr/share/backgrounds/mate/nature/*.jpg)
    for ((i = 0; i < count; i++)); do
        printf '%s %s %d %d\n' "${sources[i % ${#sources[@]}]}" \
            "$folder/photo-$(printf %04d "$i").jpg" $((90 + i % 20)) $((i % 4 * 90))
    done | xargs -P "$jobs" -L 1 sh -c \
        "convert \"\$0\" -resize ${width}x${height}^ -gravity center -extent ${width}x${height} \
                 -rotate \"\$3\" -resize ${width}x${height}^ -extent ${width}x${height} \
                 -modulate 100,\"\$2\" -quality 90 \"\$1\""
}
make_photos "$work/photos" "$count" 4000 3000
make_photos "$work/small" $((count * 10)) 640 480

# Palette 1 as ImageMagick's remap picture: its 15 colours, drawn by the
# converter from a pattern that holds each once.
python3 - "$work/palette1.qmp" << 'PY'
import struct, sys
codes = "".join("123456789ABCDEF"[i % 15] for i in range(1024)).encode()
open(sys.argv[1], "wb").write(codes + struct.pack("<H", 0) + b"\0" * 12 + struct.pack("<H", 1))
PY
"$converter" --render "$work/palette1.qmp" -o "$work/palette1.png" --force

# Seconds a command takes, as a whole.
seconds() {
    local start
    start=$(date +%s.%N)
    "$@" > /dev/null
    echo "$(date +%s.%N) - $start" | bc
}

median() {
    sort -g | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# pair NAME_A NAME_B 'COMMAND_A' 'COMMAND_B': both in turn, ROUNDS times,
# after one run of each not counted; prints their medians and the median
# of A / B pair by pair.
pair() {
    local a=() b=() ratios=() r ta tb
    bash -c "$3" > /dev/null
    bash -c "$4" > /dev/null
    for ((r = 0; r < rounds; r++)); do
        ta=$(seconds bash -c "$3")
        tb=$(seconds bash -c "$4")
        a+=("$ta") b+=("$tb") ratios+=("$(echo "scale=4; $ta / $tb" | bc)")
    done
    printf '%-58s %8.3f s\n' "$1" "$(printf '%s\n' "${a[@]}" | median)"
    printf '%-58s %8.3f s\n' "$2" "$(printf '%s\n' "${b[@]}" | median)"
    printf '%-58s %8.2fx\n' "  the first / the second, pair by pair" \
        "$(printf '%s\n' "${ratios[@]}" | median)"
}

# (Not find | head: head's early exit would end the script under pipefail.)
find "$work/photos" -name '*.jpg' | sort > "$work/all.list"
head -n "$count" "$work/all.list" > "$work/large.list"
find "$work/small" -name '*.jpg' | sort > "$work/all.list"
head -n $((count * 10)) "$work/all.list" > "$work/small.list"
decode_floor="xargs -P $jobs -n 1 djpeg -scale 1/8 -outfile /dev/null < '$work/%s'"
convert_batch="'$converter' \$(cat '$work/%s') -o '$work/out' --force -q -j $jobs"
before_batch="'${BEFORE:-}' \$(cat '$work/%s') -o '$work/out' --force -q -j $jobs"

# before LIST: the BEFORE converter against the decode floor, when given.
before() {
    [ -n "${BEFORE:-}" ] || return 0
    # shellcheck disable=SC2059
    pair "quiltmark-convert, perceptual, BEFORE" "djpeg -scale 1/8, xargs -P$jobs" \
        "$(printf "$before_batch" "$1")" "$(printf "$decode_floor" "$1")"
}

echo
echo "== $count photos of 4000 x 3000, $jobs cores, $rounds rounds"
# shellcheck disable=SC2059
pair "quiltmark-convert, perceptual" "djpeg -scale 1/8, xargs -P$jobs" \
    "$(printf "$convert_batch" large.list)" "$(printf "$decode_floor" large.list)"
before large.list
magick="xargs -P $jobs -I{} sh -c 'MAGICK_THREAD_LIMIT=1 convert \"\$1\" -colorspace RGB \
    -resize 32x32! -colorspace sRGB -type TrueColor -dither FloydSteinberg \
    -remap \"$work/palette1.png\" \"$work/out/\$(basename \"\$1\" .jpg).png\"' _ {} \
    < '$work/large.list'"
mkdir -p "$work/out"
# shellcheck disable=SC2059
pair "ImageMagick remap, 1 palette, 1 thread each, xargs -P$jobs" \
    "quiltmark-convert --match library" \
    "$magick" "$(printf "$convert_batch" large.list) --match library"
if [ -n "${BEFORE:-}" ]; then
    # shellcheck disable=SC2059
    pair "ImageMagick remap, 1 palette, 1 thread each, xargs -P$jobs" \
        "quiltmark-convert --match library, BEFORE" \
        "$magick" "$(printf "$before_batch" large.list) --match library"
fi
# shellcheck disable=SC2059
pair "quiltmark-convert --match library" "djpeg (whole), xargs -P$jobs" \
    "$(printf "$convert_batch" large.list) --match library" \
    "xargs -P $jobs -n 1 djpeg -outfile /dev/null < '$work/large.list'"
# shellcheck disable=SC2059
pair "ImageMagick remap, 1 palette, 1 thread each, xargs -P$jobs" \
    "quiltmark-convert, perceptual" \
    "$magick" "$(printf "$convert_batch" large.list)"

echo
echo "== $((count * 10)) photos of 640 x 480"
# shellcheck disable=SC2059
pair "quiltmark-convert, perceptual" "djpeg -scale 1/8, xargs -P$jobs" \
    "$(printf "$convert_batch" small.list)" "$(printf "$decode_floor" small.list)"
before small.list

# Peak memory of one worker: the resident peak of a -j1 run over 20 photos,
# less that of the program doing nothing, against one decoded picture
# (4000 x 3000 x 4 bytes).
peak() {
    /usr/bin/time -f %M "$@" 2>&1 > /dev/null | tail -n 1
}
echo
mkdir -p "$work/one"
head -n 20 "$work/large.list" > "$work/twenty"
idle=$(peak "$converter" --version)
decoded=$((4000 * 3000 * 4 / 1024))
for mode in perceptual library; do
    rm -rf "$work/one"
    # shellcheck disable=SC2046
    used=$(peak "$converter" $(cat "$work/twenty") -o "$work/one" -j1 -q --match "$mode")
    echo "peak memory of one worker, $mode: $(((used - idle) / 1024)) MiB above idle," \
        "$(echo "scale=2; ($used - $idle) / $decoded" | bc)x one decoded picture" \
        "($((decoded / 1024)) MiB; goal: 1.5x)"
done
