#!/usr/bin/env bash
# LoadPicture's PNG decode time. Not part of CI.
#
#   bench/png_decode.sh [COUNT] [WORK_FOLDER] [extra Google Benchmark flags]
#
# Makes, once, into WORK_FOLDER (build-bench/png-decode): COUNT (4) PNGs of
# 4000 x 3000 from the nature photos of mate-backgrounds, each as 8-bit and
# as 16-bit RGB, then runs bench_png_decode on them. With
# BEFORE=/path/to/another/bench_png_decode, that one runs on the same files
# first, for a before and after.
set -euo pipefail
cd "$(dirname "$0")/.."

count=${1:-4}
work=${2:-build-bench/png-decode}
shift $(($# < 2 ? $# : 2))
jobs=$(nproc 2>/dev/null || echo 2)

scripts/setup.sh bench || { echo "bench: set-up failed" >&2; exit 1; }
cmake --preset bench > /dev/null
cmake --build --preset bench -j "${BUILD_JOBS:-$jobs}" --target bench_png_decode

mkdir -p "$work"
sources=(/usr/share/backgrounds/mate/nature/*.jpg)
for ((i = 0; i < count; i++)); do
    base="$work/photo-$(printf %02d "$i")"
    [ -f "$base-rgb16.png" ] && continue
    echo "making $base-rgb8.png and $base-rgb16.png"
    convert "${sources[i % ${#sources[@]}]}" -resize 4000x3000^ -gravity center \
        -extent 4000x3000 -alpha off -depth 16 "png48:$base-rgb16.png"
    convert "$base-rgb16.png" -depth 8 "png24:$base-rgb8.png"
done

export QUILTMARK_PNG_FOLDER=$work
if [ -n "${BEFORE:-}" ]; then
    echo "before: $BEFORE"
    "$BEFORE" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true "$@"
    echo "now: build-bench/bench/bench_png_decode"
fi
build-bench/bench/bench_png_decode --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true "$@"
