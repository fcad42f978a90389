#!/bin/bash
# The pattern document on the real window, bare and under a window manager:
#
# - a cell drawn on the new pattern, tulips.qmp opened over it (Discard to
#   the question), then Ctrl+Z: the drawing comes back of no file, titled
#   "*Untitled - Quiltmark" with an empty name box, and Ctrl+S shows the Save
#   dialog; tulips.qmp is never written;
# - the question before Load Pattern, Ctrl+N and a drop replace a changed
#   pattern, with each of its answers: Cancel (Escape) does nothing, Discard
#   goes on, Save saves first (with the Save dialog where there is no file).
#
#   replace_question.sh DESIGNER DRAG_SOURCE WORK_FOLDER [WINDOW_MANAGER]
#
# With WINDOW_MANAGER (a command, e.g. openbox) it runs under that window
# manager. Screenshots are left in WORK_FOLDER. Every wait polls with a
# deadline.
set -uo pipefail

program=$1
drag_source=$2
work=$3
manager=${4:-}
source "$(dirname "$0")/helpers.sh"
start_on_own_display xprop md5sum -- "$0" "$@"

start_window_manager

files=$work/files
rm -rf "$files"
mkdir -p "$files"
# Every cell colour 3, palette 4.
printf '<pattern><name>Tulips</name><palette>4</palette><image>%s</image></pattern>' \
    "$(printf '3%.0s' $(seq 1024))" > "$files/tulips.qmp"
tulips_md5=$(md5sum < "$files/tulips.qmp")

# The grid (picEdit at 104, 46): a click on cell ($1, $2) paints it in the
# drawing colour, 1 (no cell of tulips.qmp or of a new pattern has it).
draw_cell() {
    xdotool mousemove --window "$win" "$(cell_x "$1")" "$(cell_y "$2")" click 1
    # The click is handled before anything else comes: a drop from the drag
    # source, another program, could otherwise arrive first. Every cell drawn
    # here changes the pattern, which the title marks.
    marked() {
        [[ $(xdotool getwindowname "$win" 2> /dev/null) == \** ]]
    }
    wait_for 10 marked || fail "the cell drawn at $1, $2 did not mark the pattern changed"
}

# The name box (txtName at 162, 16; 247 x 19 pixels) as at start: empty.
name_box_empty() {
    shoot current && [[ $(compare -metric AE "$work/current.png[247x19+162+16]" \
        "$work/start.png[247x19+162+16]" null: 2>&1) == 0 ]]
}

# No window is open over the main window: it still takes keys, so a palette
# step (Right, never from palette 16 here) shows on the swatches (460, 48;
# 51 x 329 pixels).
takes_keys() {
    shoot keys-before || fail "no screenshot"
    keys_to "$win" Right
    stepped() {
        shoot current && [[ $(compare -metric AE "$work/current.png[51x329+460+48]" \
            "$work/keys-before.png[51x329+460+48]" null: 2>&1) != 0 ]]
    }
    wait_for 10 stepped || fail "the main window takes no keys after $1"
}

tulips_unwritten() {
    [[ $(md5sum < "$files/tulips.qmp") == "$tulips_md5" ]] || fail "tulips.qmp was written $1"
}

# ---- Undo after an open over a drawing ----------------------------------------

start_designer
shoot start
draw_cell 5 5
wait_for 10 titled "*Untitled - Quiltmark" || fail "the drawing is not marked changed"
open_file "$files/tulips.qmp" d
wait_for 30 titled "tulips.qmp - Quiltmark" || fail "tulips.qmp did not open after Discard"
name_box_empty && fail "the name box does not show Tulips"
keys_to "$win" ctrl+z
wait_for 10 titled "*Untitled - Quiltmark" ||
    fail "after Ctrl+Z the title is '$(xdotool getwindowname "$win")'"
wait_for 10 name_box_empty || fail "after Ctrl+Z the name box still holds a name"
cp "$work/current.png" "$work/undone.png"
keys_to "$win" ctrl+s
wait_for 30 find_titled 'Save As' || fail "Ctrl+S on the undone open did not show the Save dialog"
keys_to "$found" Escape
wait_for 10 eval '! find_titled "Save As"' || fail "the Save dialog did not close"
tulips_unwritten "by Ctrl+S after the open was undone"
echo "Ctrl+Z after an open brings back the drawing of no file; Ctrl+S asks where"

# ---- The question before Load Pattern ------------------------------------------

xdotool mousemove --window "$win" ${at[load]} click 1
answer_box Escape
takes_keys "Cancel before the Open dialog"
titled "*Untitled - Quiltmark" || fail "Cancel before the Open dialog changed the title"
echo "Load Pattern, Cancel: nothing"

xdotool mousemove --window "$win" ${at[load]} click 1
answer_box s
save_in_dialog "$files/drawing" 0
choose_in_open_dialog "$files/tulips.qmp"
wait_for 30 titled "tulips.qmp - Quiltmark" || fail "tulips.qmp did not open after Save"
[[ -s $files/drawing.qmp ]] || fail "Save before the Open dialog did not write drawing.qmp"
echo "Load Pattern, Save: the Save dialog, then the Open dialog"

# Saved over the current file, without the Save dialog.
draw_cell 6 6
wait_for 10 titled "*tulips.qmp - Quiltmark" || fail "the cell drawn on tulips.qmp is no change"
draw_md5=$(md5sum < "$files/drawing.qmp")
open_file "$files/drawing.qmp" d
wait_for 30 titled "drawing.qmp - Quiltmark" || fail "drawing.qmp did not open after Discard"
tulips_unwritten "by Discard"
draw_cell 7 7
open_file "$files/tulips.qmp" s
wait_for 30 titled "tulips.qmp - Quiltmark" || fail "tulips.qmp did not open after Save"
[[ $(md5sum < "$files/drawing.qmp") != "$draw_md5" ]] || fail "Save did not write drawing.qmp"
echo "Load Pattern, Discard and Save over the current file"

# ---- The question before Ctrl+N ------------------------------------------------

draw_cell 8 8
keys_to "$win" ctrl+n
answer_box Escape
takes_keys "Cancel before a new pattern"
titled "*tulips.qmp - Quiltmark" || fail "Cancel before Ctrl+N changed the title"
keys_to "$win" ctrl+n
answer_box d
wait_for 10 titled "Quiltmark" || fail "Ctrl+N after Discard gave no new pattern"
tulips_unwritten "by Discard before Ctrl+N"
draw_cell 9 9
keys_to "$win" ctrl+n
answer_box s
save_in_dialog "$files/new" 0
wait_for 10 titled "Quiltmark" || fail "Ctrl+N after Save gave no new pattern"
[[ -s $files/new.qmp ]] || fail "Save before Ctrl+N did not write new.qmp"
echo "Ctrl+N: Cancel, Discard and Save"

# ---- The question before a drop ------------------------------------------------

grid=(${at[grid]})
draw_cell 10 10
drop_at "${grid[@]}" "$files/tulips.qmp"
[[ $dropped == copy ]] || fail "the drop was turned down ($dropped)"
answer_box Escape
takes_keys "Cancel before a drop"
titled "*Untitled - Quiltmark" || fail "Cancel before the drop changed the title"
drop_at "${grid[@]}" "$files/tulips.qmp"
answer_box d
wait_for 30 titled "tulips.qmp - Quiltmark" || fail "the dropped file did not open after Discard"
tulips_unwritten "by Discard before a drop"
draw_cell 11 11
drop_at "${grid[@]}" "$files/new.qmp"
answer_box s
wait_for 30 titled "new.qmp - Quiltmark" || fail "the dropped file did not open after Save"
[[ $(md5sum < "$files/tulips.qmp") != "$tulips_md5" ]] || fail "Save before the drop did not write tulips.qmp"
echo "a drop: Cancel, Discard and Save"

close_designer
stop_window_manager
echo "PASS: undo brings back the document; the question comes before each replacement"
