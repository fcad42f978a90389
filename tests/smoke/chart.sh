#!/bin/bash
# The chart and the grid's marks on a real X server: a pattern handed in
# shows as it did until T or H is pressed; T draws the codes on the grid and
# H pales all but the drawing colour, each framed in the Tools area, the
# preview left as it is, and a second press gives back the frame pixel for
# pixel. Ctrl+E, pressed in the name box, writes the chart through the real
# Save dialog as a PDF (its text read back with pdftotext: the name, the
# palette and every row's codes) and, with the PNG entry chosen, as a PNG;
# Ctrl+P prints it to a PDF file through the real print dialog.
#
#   chart.sh DESIGNER WORK_FOLDER [WINDOW_MANAGER]
#
# With WINDOW_MANAGER (a command, e.g. openbox) it runs under that window
# manager, and is skipped when it is not installed. Screenshots are left in
# WORK_FOLDER. Every wait polls with a deadline.
set -uo pipefail

program=$1
work=$2
manager=${3:-}

source "$(dirname "$0")/helpers.sh"
start_on_own_display xprop pdftotext -- "$0" "$@"

light_green="128 255 128"

# The print dialog proposes a file in the home folder: the test's own.
export HOME=$work/home
rm -rf "$HOME" "$work/out"
mkdir -p "$HOME" "$work/out"
cd "$HOME" || fail "no home folder"

# Every code in every row, each row shifted by three from the one above.
codes=123456789ABCDEF
image=
rows=()
for ((r = 0; r < 32; r++)); do
    row=
    for ((c = 0; c < 32; c++)); do row+=${codes:$(((c + 3 * r) % 15)):1}; done
    rows+=("$row")
    image+=$row
done
printf '<pattern><name>Sampler</name><palette>3</palette><image>%s</image></pattern>' "$image" \
    > "$work/sampler.qmp"

start_window_manager
start_designer "$work/sampler.qmp"
wait_for 10 titled "sampler.qmp - Quiltmark" || fail "the pattern handed in is not shown"
echo "designer started"

same_picture() {
    [[ $(compare -metric AE "$1" "$2" null: 2>&1) == 0 ]]
}
# The part of screenshot $1 given as WxH+X+Y, into $work/$1-$2.png.
part() {
    convert "$work/$1.png" -crop "$3" +repage "$work/$1-$2.png"
}
preview_and_grid() {
    part "$1" preview 32x32+38+46 && part "$1" grid 321x321+104+46
}
# imgCodes lies at (12, 342), imgHighlight at (52, 342): framed when on.
framed() { # shot x
    [[ $(pixel "$1" $(($2 - 2)) 358) == "$light_green" ]]
}

shoot start || fail "no screenshot"
preview_and_grid start
framed start 12 && fail "the codes are on at start"
framed start 52 && fail "the highlight is on at start"

# ---- T and H -------------------------------------------------------------------

# Key $1 on the grid, then the window no longer the start frame: the grid
# marked, the preview as it was, the toggle framed.
mark() { # key x name
    keys_to "$win" "$1"
    marked=$3
    changed() {
        shoot "$marked" && preview_and_grid "$marked" &&
            ! same_picture "$work/$marked-grid.png" "$work/start-grid.png"
    }
    wait_for 10 changed || fail "$1 did not mark the grid"
    same_picture "$work/$3-preview.png" "$work/start-preview.png" || fail "$1 changed the preview"
    framed "$3" "$2" || fail "$1 is not framed in the Tools area"
}
# Key $1 again: the start frame, pixel for pixel.
unmark() {
    keys_to "$win" "$1"
    wait_for 10 eval 'shoot current && same_picture "$work/current.png" "$work/start.png"' ||
        fail "$1 pressed again did not give back the start frame"
}
mark t 12 codes
unmark t
# Colour 1 of palette 3 stays, the others pale: the black cell of colour 14
# (column 13, row 0) turns light.
black_cell="$((104 + 10 * 13 + 2)) $((46 + 2))"
[[ $(pixel start $black_cell) == "0 0 0" && $(palette_colour 3 14) == "0 0 0" ]] ||
    fail "cell (13, 0) is not the black of colour 14 at start"
mark h 52 highlight
light() {
    local r g b
    read -r r g b <<< "$(pixel highlight $black_cell)"
    ((r + g + b > 3 * 128))
}
light || fail "the highlight did not pale a cell of colour 14"
unmark h
echo "T and H mark the grid alone, and pressed again give back the start frame"

# ---- Ctrl+E, in the name box ---------------------------------------------------

# The Save dialog: `path` typed into its name box, the entry of the file
# types $2 steps down from the first chosen, Enter.
export_in_dialog() {
    wait_for 30 find_titled 'Save As' || fail "Ctrl+E did not show the Save dialog"
    local dialog=$found windows downs=()
    keys_to "$dialog" alt+n ctrl+a
    windows=$(visible_windows)
    xdotool type --delay 2 "$1"
    no_completions() {
        [[ $(visible_windows) == "$windows" ]]
    }
    sleep 0.3
    wait_for 10 no_completions || xdotool key Escape
    for ((i = 0; i < $2; i++)); do downs+=(Down); done
    xdotool key Tab Home "${downs[@]}" Return
    wait_for 10 eval '! find_titled "Save As"' || fail "the Save dialog did not close"
}

in_name_box() {
    xdotool mousemove --window "$win" ${at[name_box]} click 1
    xdotool key End
    xdotool key "$@"
}
in_name_box ctrl+e
export_in_dialog "$work/out/sampler" 0
pdf=$work/out/sampler.pdf
wait_for 10 test -s "$pdf" || fail "Ctrl+E wrote no $pdf"

# The PDF's text: the name, the palette, then each row between its numbers.
chart_text_holds() {
    local text=$work/$(basename "$1").txt r
    pdftotext -layout "$1" "$text" || fail "pdftotext could not read $1"
    grep -qx ' *Sampler *' "$text" || fail "$1 does not name the pattern"
    grep -qx ' *Palette 3 *' "$text" || fail "$1 does not name the palette"
    for ((r = 1; r <= 32; r++)); do
        grep -E "^ *$r +[1-9A-F].* $r *$" "$text" | tr -d ' ' | grep -qx "$r${rows[r - 1]}$r" ||
            fail "row $r of $1 is not ${rows[r - 1]}"
    done
}
chart_text_holds "$pdf"
titled "sampler.qmp - Quiltmark" || fail "Ctrl+E changed the name box or the pattern"
echo "Ctrl+E in the name box wrote the chart as a PDF"

# The PNG entry: the ending follows it. The name begins no file's name in the
# folder: the name box's list of completions for sampler.pdf, which may show
# late on a busy machine, would take the keys that follow.
keys_to "$win" ctrl+e
export_in_dialog "$work/out/picture" 3
wait_for 10 test -s "$work/out/picture.png" || fail "the PNG entry wrote no picture.png"
[[ $(od -An -tx1 -N4 "$work/out/picture.png" | xargs) == "89 50 4e 47" ]] ||
    fail "picture.png is not a PNG"
echo "the PNG entry wrote picture.png"

# ---- Ctrl+P: to a PDF file through the print dialog ----------------------------

keys_to "$win" ctrl+p
wait_for 30 find_titled Print || fail "Ctrl+P did not show the print dialog"
keys_to "$found" Return
printed=$HOME/sampler-chart.pdf
wait_for 30 eval '! find_titled Print' || fail "the print dialog did not close"
wait_for 30 test -s "$printed" || fail "Ctrl+P printed nothing to $printed"
chart_text_holds "$printed"
echo "Ctrl+P printed the chart to $printed"

close_designer
stop_window_manager
echo "PASS: T and H on the grid alone, the chart exported by Ctrl+E and printed by Ctrl+P"
