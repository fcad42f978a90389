#!/usr/bin/env bash
# The converter's peak memory on two batches that used to grow without
# bound: many tiny pictures (what the batch keeps per picture), and GIF
# bombs decoded side by side (what the workers hold at once). Not part of CI.
#
#   bench/convert_memory.sh [WORK_FOLDER]
#
# Makes, once, into WORK_FOLDER (build-bench/convert-memory):
#   - 10 000 pictures of 8 x 8 pixels;
#   - 15 GIFs of 44 KB that decode to 8000 x 8000 pixels each (just under
#     the decoder's limit of 64 Mi pixels, 244 MiB decoded);
# then measures the resident peak (GNU time) of the batch over each, the
# tiny ones with a CSV report, the bombs at -j15 in both matching modes.
set -euo pipefail
cd "$(dirname "$0")/.."

work=${1:-build-bench/convert-memory}
jobs=$(nproc 2>/dev/null || echo 2)

scripts/setup.sh bench || { echo "bench: set-up failed" >&2; exit 1; }
cmake --preset bench > /dev/null
cmake --build --preset bench -j "${BUILD_JOBS:-$jobs}" --target quiltmark_convert library
converter=build-bench/bin/quiltmark-convert

mkdir -p "$work/tiny" "$work/bombs"
if [ ! -f "$work/tiny/09999.bmp" ]; then
    echo "making 10 000 pictures of 8 x 8 in $work/tiny"
    convert -size 8x8 plasma:red-blue "$work/tiny.bmp"
    for ((i = 0; i < 10000; i++)); do cp "$work/tiny.bmp" "$work/tiny/$(printf %05d "$i").bmp"; done
fi
if [ ! -f "$work/bombs/14.gif" ]; then
    echo "making 15 GIFs of 8000 x 8000 in $work/bombs"
    # Debian's ImageMagick policy stops at 256 MiB of pixels; this one run
    # may take more.
    cat > "$work/policy.xml" << 'XML'
<policymap>
  <policy domain="resource" name="memory" value="4GiB"/>
  <policy domain="resource" name="map" value="4GiB"/>
  <policy domain="resource" name="area" value="1GP"/>
</policymap>
XML
    MAGICK_CONFIGURE_PATH=$work convert -size 8000x8000 xc:'#3080c0' "$work/bomb.gif"
    for ((i = 0; i < 15; i++)); do cp "$work/bomb.gif" "$work/bombs/$(printf %02d "$i").gif"; done
fi

peak() {
    /usr/bin/time -f %M "$@" 2>&1 > /dev/null | tail -n 1
}
mib() {
    echo "scale=1; $1 / 1024" | bc
}

echo
echo "== peak memory (resident, GNU time)"
idle=$(peak "$converter" --version)
echo "the program doing nothing: $(mib "$idle") MiB"
rm -rf "$work/out" "$work/report.csv"
used=$(peak "$converter" "$work/tiny" -o "$work/out" -q --report "$work/report.csv")
echo "10 000 pictures of 8 x 8, with a CSV report: $(mib "$used") MiB"
echo "15 GIFs of 44 KB that decode to 8000 x 8000 (244 MiB each), -j$((jobs < 15 ? jobs : 15)):"
for mode in perceptual library; do
    rm -rf "$work/out"
    used=$(peak "$converter" "$work/bombs" -o "$work/out" -q -j15 --match "$mode")
    echo "  $mode: $(mib "$used") MiB"
done
echo "size of one bomb: $(stat -c %s "$work/bomb.gif") bytes"
