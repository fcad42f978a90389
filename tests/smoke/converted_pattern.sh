#!/bin/bash
# Patterns written by quiltmark-convert, opened in the real designer: a photo
# is converted to a pattern file in each form, each file is opened through
# the real Open dialog, and the designer's true-size preview must show, pixel
# for pixel, what the converter renders of the same file.
#
#   converted_pattern.sh DESIGNER CONVERTER WORK_FOLDER
#
# Screenshots are left in WORK_FOLDER. Every wait polls with a deadline.
set -uo pipefail

program=$1
converter=$2
work=$3

source "$(dirname "$0")/helpers.sh"
start_on_own_display -- "$0" "$@"

# A photo-like picture: smooth colour fields with grain, 400 x 300.
convert -size 400x300 plasma:green-navy -seed 11 -attenuate 0.3 +noise Gaussian \
    "$work/meadow.jpg" || fail "could not make the photo"
rm -f "$work"/meadow-*.qmp "$work"/meadow-*.png
# Each form with another fitting, so the second file cannot pass for the first.
declare -A fitting=([binary]=aspect [xml]=stretched)
for form in binary xml; do
    "$converter" "$work/meadow.jpg" -o "$work/$form" --form "$form" --fit "${fitting[$form]}" \
        --force -q ||
        fail "the converter failed on the photo ($form)"
    mv -f "$work/$form/meadow.qmp" "$work/meadow-$form.qmp"
    "$converter" --render "$work/meadow-$form.qmp" -o "$work/meadow-$form.png" --force ||
        fail "the converter could not render its own pattern ($form)"
done
[[ $(compare -metric AE "$work/meadow-binary.png" "$work/meadow-xml.png" null: 2>&1) != 0 ]] ||
    fail "the two patterns are alike"

start_designer
echo "designer started"

# The preview (picPreview at 38, 46; 32 x 32 pixels) against the rendering.
preview_matches() {
    shoot current &&
        convert "$work/current.png" -crop 32x32+38+46 +repage "$work/preview-$1.png" &&
        [[ $(compare -metric AE "$work/preview-$1.png" "$work/meadow-$1.png" null: 2>&1) == 0 ]]
}
for form in binary xml; do
    open_file "$work/meadow-$form.qmp"
    wait_for 30 preview_matches "$form" || fail "the $form pattern is not shown as written"
    cp "$work/current.png" "$work/opened-$form.png"
    echo "$form pattern shown as written"
done

close_designer
echo "PASS: both converted patterns open in the designer"
