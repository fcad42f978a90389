#!/bin/bash
# The editing grid on a real X server: the window as it first shows, which
# outside the Tools area is the committed screenshot's frame; a swatch then
# a click; a fast drag across a row; Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z through
# strokes, a fill, palette steps and an import through the real dialog and
# choosers; the picker by a right click; a mirrored stroke; the keys outside
# the name box and in it (where Ctrl+Z and Ctrl+Y are the box's own); Ctrl+N.
# Each pattern expected is rendered by quiltmark-convert from a pattern file
# (so from the library's palette table), and both views must show it pixel
# for pixel: the preview, and the grid's cell centres.
#
#   editing.sh DESIGNER CONVERTER WORK_FOLDER [WINDOW_MANAGER]
#
# With WINDOW_MANAGER (a command, e.g. openbox) it runs under that window
# manager, and is skipped when it is not installed. Screenshots are left in
# WORK_FOLDER. Every wait polls with a deadline.
set -uo pipefail

program=$1
converter=$2
work=$3
manager=${4:-}

source "$(dirname "$0")/helpers.sh"
start_on_own_display xprop -- "$0" "$@"

committed=$(dirname "$0")/../../desktop/screenshot-main-window.png
light_green="128 255 128"

# ---- The pattern expected, and what the window shows ---------------------------

# The codes expected, cell (c, r) at 32 r + c, and the palette.
codes=$(printf 'F%.0s' $(seq 1024))
palette=1

set_cell() { # code c r
    local i=$((32 * $3 + $2))
    codes=${codes:0:i}$1${codes:i+1}
}
set_rows() { # code first last
    local r c
    for ((r = $2; r <= $3; r++)); do
        for ((c = 0; c < 32; c++)); do set_cell "$1" $c $r; done
    done
}

# Renders the pattern expected into $work/$1.png with the converter.
expect() {
    printf '<pattern><palette>%s</palette><image>%s</image></pattern>' "$palette" "$codes" \
        > "$work/$1.qmp"
    "$converter" --render "$work/$1.qmp" -o "$work/$1.png" --force -q ||
        fail "the converter could not render the pattern expected ($1)"
}

# Screenshot $1's preview (picPreview at 38, 46) and the centres of the
# grid's cells (picEdit at 104, 46; cell c from 10 c, its centre at 10 c + 5)
# into $work/$1-preview.png and $work/$1-grid.png, 32 x 32 each.
views_of() {
    convert "$work/$1.png" -crop 32x32+38+46 +repage "$work/$1-preview.png" &&
        convert "$work/$1.png" -crop 320x320+104+46 +repage -define sample:offset=50 \
            -sample 32x32 "$work/$1-grid.png"
}

same_picture() {
    [[ $(compare -metric AE "$1" "$2" null: 2>&1) == 0 ]]
}

# Both views show the pattern rendered as $work/$1.png.
shows() {
    shoot current && views_of current &&
        same_picture "$work/current-preview.png" "$work/$1.png" &&
        same_picture "$work/current-grid.png" "$work/$1.png"
}

shown_with_swatches() {
    shows "$1" && swatches_show current "$palette"
}

# Waits until both views show the codes and palette expected, under the
# name $1 (left in $work as $1.png), and the swatches show the palette.
expect_shown() {
    expect "$1"
    wait_for 20 shown_with_swatches "$1" || fail "the window does not show the pattern expected: $1 (see $work/current.png)"
    cp "$work/current.png" "$work/shown-$1.png"
    echo "shown: $1"
}

# ---- Pointer and keys -----------------------------------------------------------

click_cell() { # c r [button]
    xdotool mousemove --window "$win" "$(cell_x "$1")" "$(cell_y "$2")" click "${3:-1}"
}

# Swatch k: colour k + 1.
click_swatch() {
    xdotool mousemove --window "$win" $(swatch_at "$1") click 1
}

# A press at the first point, the pointer moved to each of the others with
# the button held, a release at the last: each move one jump, as a fast hand
# makes it.
drag() {
    local first=$1 point
    shift
    xdotool mousemove --window "$win" ${first/,/ } mousedown 1
    for point in "$@"; do xdotool mousemove --window "$win" ${point/,/ }; done
    xdotool mouseup 1
}

keys() {
    keys_to "$win" "$@"
}

# The Tools area, 32 x 32 pixels each: pencil (12, 222), fill (52, 222),
# picker (12, 262), the drawing colour (52, 262), mirror across (12, 302),
# mirror down (52, 302). One that is chosen is framed in light green.
framed() { # x y of the control
    [[ $(pixel current $(($1 - 2)) $(($2 + 16))) == "$light_green" ]]
}

# The tools shown: $1 the chosen tool (pencil, fill, picker), $2 and $3 the
# mirrors (on, off), $4 the drawing colour.
tools_show() {
    shoot current || return 1
    local name x y tool
    for tool in pencil:12:222 fill:52:222 picker:12:262; do
        IFS=: read -r name x y <<< "$tool"
        if [[ $name == "$1" ]]; then framed "$x" "$y" || return 1; else ! framed "$x" "$y" || return 1; fi
    done
    if [[ $2 == on ]]; then framed 12 302 || return 1; else ! framed 12 302 || return 1; fi
    if [[ $3 == on ]]; then framed 52 302 || return 1; else ! framed 52 302 || return 1; fi
    [[ $(pixel current 68 278) == "$(palette_colour "$palette" "$4")" ]]
}

expect_tools() {
    wait_for 10 tools_show "$@" || fail "the Tools area does not show: $*"
}

# ---- The window as it first shows ----------------------------------------------

start_window_manager
start_designer
echo "designer started"

# The committed screenshot shows heart.qmp opened, with its name; outside
# the Tools area, the views' insides and the name box's text, the frame must
# be exactly the same.
masked() {
    convert "$1" -fill black -draw "rectangle 6,214 98,380" -draw "rectangle 104,46 424,366" \
        -draw "rectangle 38,46 69,77" -draw "rectangle 164,18 406,32" "$2"
}
shoot start || fail "no screenshot"
masked "$work/start.png" "$work/start-masked.png" && masked "$committed" "$work/committed-masked.png" ||
    fail "could not mask the screenshots"
same_picture "$work/start-masked.png" "$work/committed-masked.png" ||
    fail "outside the Tools area the start frame differs from $committed"
echo "outside the Tools area the window is as the committed screenshot shows it"
expect_shown start
expect_tools pencil off off 1
titled "Quiltmark" || fail "the title at start is $(xdotool getwindowname "$win")"

# ---- A swatch, a click, a fast drag, undo and redo --------------------------------

click_swatch 3
click_cell 5 5
set_cell 4 5 5
expect_shown click
wait_for 10 titled "*Untitled - Quiltmark" || fail "a click does not mark the pattern changed"

# Row 10, from cell 0 to cell 31 in moves of 45 pixels.
drag "$(cell_x 0),$(cell_y 10)" $(for x in $(seq 154 45 424); do echo "$x,$(cell_y 10)"; done) \
    "$(cell_x 31),$(cell_y 10)"
set_rows 4 10 10
expect_shown drag

keys ctrl+z
set_rows F 10 10
expect_shown undo-drag
keys ctrl+z
set_cell F 5 5
expect_shown undo-click
wait_for 10 titled "Quiltmark" || fail "undone to the start, the pattern is still marked changed"
keys ctrl+y
set_cell 4 5 5
expect_shown redo-click
keys ctrl+shift+z
set_rows 4 10 10
expect_shown redo-drag

# ---- A fill -------------------------------------------------------------------------

# Row 10 parts the grid: a fill below it takes rows 11 to 31.
keys g
click_swatch 6
expect_tools fill off off 7
click_cell 20 20
set_rows 7 11 31
expect_shown fill
keys ctrl+z
set_rows F 11 31
expect_shown undo-fill
keys ctrl+y
set_rows 7 11 31
expect_shown redo-fill

# ---- The picker, by a right click ----------------------------------------------------

click_cell 12 10 3
expect_tools fill off off 4
keys p
click_cell 2 2
set_cell 4 2 2
expect_shown picked

# ---- A mirrored stroke ----------------------------------------------------------------

keys m
expect_tools pencil on off 4
# Column 3 from row 0 to row 8, in moves of 45 and 35 pixels; column 28 too.
drag "$(cell_x 3),$(cell_y 0)" "$(cell_x 3),$(($(cell_y 0) + 45))" "$(cell_x 3),$(cell_y 8)"
for r in $(seq 0 8); do
    set_cell 4 3 "$r"
    set_cell 4 28 "$r"
done
expect_shown mirrored
keys m
expect_tools pencil off off 4

# ---- The keys outside the name box --------------------------------------------------

keys 3
expect_tools pencil off off 3
keys n
expect_tools pencil off on 3
keys n i
expect_tools picker off off 3
keys p Right
palette=2
expect_shown palette-2
keys Prior
palette=1
expect_shown palette-1
keys Next
palette=2
expect_shown palette-2-again
keys Left
palette=1
expect_shown palette-1

# ---- An import, undone and redone -----------------------------------------------------

convert -size 32x32 gradient:yellow-blue "$work/picture.bmp" || fail "could not make the picture"
# Over the edits: Discard.
open_file "$work/picture.bmp" d
wait_for 30 find_titled 'Choose Image to Use' || fail "the fitting chooser did not appear"
# picStretch at (141, 52), 32 x 32 pixels.
xdotool mousemove --window "$found" ${at[stretched]} click 1
wait_for 30 find_titled 'Choose Palette' || fail "the palette chooser did not appear"
chooser=$found
# Palette 1's box (16, 38): the chooser takes no click until the
# double-click interval has passed, so the click is made again until it
# closes (given time to close, so that no click falls on the grid beneath).
chosen() {
    xdotool mousemove --window "$chooser" ${at[palette_1]} click 1
    wait_for 3 eval '! find_titled "Choose Palette"'
}
wait_for 30 chosen || fail "the palette chooser did not close"
views_agree() {
    shoot current && views_of current &&
        same_picture "$work/current-preview.png" "$work/current-grid.png" &&
        ! same_picture "$work/current-preview.png" "$work/palette-1.png"
}
wait_for 30 views_agree || fail "the imported pattern is not shown in both views"
views_of current
cp "$work/current-preview.png" "$work/imported.png"
echo "shown: the import"
wait_for 10 titled "*Untitled - Quiltmark" || fail "the import is not marked changed, of no file"

keys ctrl+z
expect_shown undo-import
keys ctrl+y
wait_for 20 shows imported || fail "the import is not redone"
echo "shown: the import, redone"

# ---- Ctrl+N, and the keys in the name box ------------------------------------------

keys ctrl+n
answer_box d
codes=$(printf 'F%.0s' $(seq 1024))
expect_shown new
wait_for 10 titled "Quiltmark" || fail "the new pattern is marked changed or of a file"

# A click in the name box (txtName at 162, 16; 247 x 19 pixels); the keys
# are typed into it and change nothing else; its Ctrl+Z and Ctrl+Y undo and
# redo the typing, not the pattern's steps. The title tells whether the box
# holds a name.
xdotool mousemove --window "$win" ${at[name_box]} click 1
xdotool key 5 g m n i Right Left
wait_for 10 titled "*Untitled - Quiltmark" || fail "the keys were not typed into the name box"
expect_tools pencil off off 3
expect_shown typed
xdotool key ctrl+z
wait_for 10 titled "Quiltmark" || fail "Ctrl+Z in the name box did not undo the typing"
xdotool key ctrl+y
wait_for 10 titled "*Untitled - Quiltmark" || fail "Ctrl+Y in the name box did not redo the typing"
expect_shown still-new
# Return gives the grid the keys: Ctrl+Z undoes the new pattern.
xdotool key Return
keys ctrl+z
wait_for 20 shows imported || fail "Ctrl+Z did not undo the new pattern"
echo "shown: the import, after the new pattern is undone"

xdotool mousemove --window "$win" ${at[close]} click 1
answer_box d
designer_ends
stop_window_manager
echo "PASS: swatches, clicks, drags, fills, the picker, mirrors, keys, undo, redo and Ctrl+N"
