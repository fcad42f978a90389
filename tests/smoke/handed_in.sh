#!/bin/bash
# Files handed to the real designer: named on its command line, and dropped
# on its window by a drag source of the tests' own (drag_source), dragged
# with xdotool as a person drags from a file manager.
#
# - `quiltmark heart.qmp roses.qmp`: the heart is shown, pixel for pixel as
#   the converter renders it, and one line on standard error names the rest;
# - dropped on the grid, on the name box, and two at once: the first file is
#   shown, the others named on standard error; a folder and a web address are
#   refused with a message;
# - `quiltmark PHOTO.JPG`, upper case and relative: the fitting chooser opens,
#   and while it is open the main window takes no drop;
# - `quiltmark missing.qmp`: the load error "53: File not found: missing.qmp";
# - names whose bytes are not UTF-8 (Latin-1): `quiltmark caf\xE9.qmp` and a
#   drop of r\xF6se.qmp show their patterns, the title reads the name as
#   Windows-1252 ("café.qmp - Quiltmark"), and Ctrl+S writes the file of
#   that name.
# A message box's text is selected with the mouse and read from X11's
# primary selection.
#
#   handed_in.sh DESIGNER CONVERTER DRAG_SOURCE WORK_FOLDER DATA_FOLDER [WINDOW_MANAGER]
#
# With WINDOW_MANAGER (a command, e.g. openbox) it runs under that window
# manager. Screenshots are left in WORK_FOLDER. Every wait polls with a
# deadline.
set -uo pipefail

program=$1
converter=$2
drag_source=$3
work=$4
data=$5
manager=${6:-}
source "$(dirname "$0")/helpers.sh"
start_on_own_display xprop -- "$0" "$@"

start_window_manager

# ---- The files -------------------------------------------------------------

rm -rf "$work/files"
mkdir -p "$work/files/album"
files=$work/files
cp "$data/patterns/heart.qmp" "$data/patterns/roses.qmp" "$files/"
for pattern in heart roses; do
    "$converter" --render "$files/$pattern.qmp" -o "$files/$pattern.png" --force ||
        fail "the converter could not render $pattern.qmp"
done
convert -size 120x90 plasma:orange-navy -seed 3 "$files/PHOTO.JPG" || fail "could not make the photo"

# The preview (picPreview at 38, 46; 32 x 32 pixels) is the rendering of $1.
shows() {
    shoot current &&
        convert "$work/current.png" -crop 32x32+38+46 +repage "$work/preview.png" &&
        [[ $(compare -metric AE "$work/preview.png" "$files/$1.png" null: 2>&1) == 0 ]]
}

# The text of the message box in front, selected with the mouse from its
# first letter to past its end; then the box is closed.
message_text() {
    wait_for 30 find_message_box || fail "no message box appeared"
    local box=$found text='' top left
    selected() {
        import -window "$box" "$work/box.png" 2> /dev/null || return 1
        # The topmost dark pixel is the text's (the OK button lies below it),
        # the leftmost one of the rows of its first line its first letter's.
        bounds() {
            convert "$work/box.png" "$@" -colorspace gray -threshold 50% -format '%@' info: |
                tr 'x+' '  '
        }
        read -r _ _ _ top <<< "$(bounds)"
        read -r _ _ left _ <<< "$(bounds -crop "1000x$((top + 6))+0+0" +repage)"
        xdotool mousemove --window "$box" $((left + 1)) $((top + 4)) mousedown 1 \
            mousemove --window "$box" 1000 1000 mouseup 1
        text=$("$drag_source" --selection | tr -d '\r')
        [[ -n $text ]]
    }
    wait_for 10 selected || fail "the message box's text could not be selected"
    xdotool windowfocus --sync "$box" key Return
    wait_for 10 eval '! find_message_box' || fail "the message box did not close"
    message=$text
}

# The grid (picEdit at 104, 46) and the name box (txtName at 162, 16).
grid=(${at[grid]})
name_box=(${at[name_drop]})

# ---- Named on the command line, then dropped ---------------------------------

start_designer "$files/heart.qmp" "$files/roses.qmp" 2> "$work/stderr.txt"
wait_for 30 shows heart || fail "quiltmark heart.qmp does not show the heart"
cp "$work/current.png" "$work/command_line.png"
grep -qx "quiltmark: $files/roses.qmp not opened: the designer opens one file at a time" \
    "$work/stderr.txt" || fail "no line on standard error names the second file"
echo "quiltmark FILE shows the pattern; the second file is named on standard error"

drop_at "${grid[@]}" "$files/roses.qmp"
[[ $dropped == copy ]] || fail "the drop on the grid was turned down ($dropped)"
wait_for 30 shows roses || fail "roses.qmp dropped on the grid is not shown"
echo "a pattern dropped on the grid is shown"

drop_at "${name_box[@]}" "$files/heart.qmp"
[[ $dropped == copy ]] || fail "the drop on the name box was turned down ($dropped)"
wait_for 30 shows heart || fail "heart.qmp dropped on the name box is not shown"
echo "a pattern dropped on the name box is shown"

drop_at "${grid[@]}" "$files/album"
message_text
[[ $message == "Only files can be opened: $files/album is a folder." ]] ||
    fail "a dropped folder got the message '$message'"
drop_at "${grid[@]}" https://example.org/x.qmp
message_text
[[ $message == "Only files can be opened: https://example.org/x.qmp is not a local file." ]] ||
    fail "a dropped web address got the message '$message'"
echo "a folder and a web address are refused with a message"

drop_at "${grid[@]}" "$files/roses.qmp" "$files/heart.qmp"
wait_for 30 shows roses || fail "the first of two dropped files is not shown"
grep -qx "quiltmark: $files/heart.qmp not opened: the designer opens one file at a time" \
    "$work/stderr.txt" || fail "no line on standard error names the second dropped file"
echo "of two dropped files the first is shown, the second named on standard error"
close_designer

# ---- A picture in capitals, and no drop while its chooser is open -------------

cd "$files" || fail "no folder $files"
start_designer PHOTO.JPG
wait_for 30 find_titled 'Choose Image to Use' || fail "quiltmark PHOTO.JPG opened no fitting chooser"
chooser=$found
import -window root "$work/photo_chooser.png" 2> /dev/null
echo "quiltmark PHOTO.JPG opens the fitting chooser"
drop_at "${grid[@]}" "$files/heart.qmp"
[[ $dropped == none ]] || fail "the main window took a drop while the chooser was open ($dropped)"
xdotool windowfocus --sync "$chooser" key Escape
wait_for 30 eval '! find_titled "Choose Image to Use"' || fail "the fitting chooser did not close"
# The Escape came after the drop, so the drop has been handled by now.
shows heart && fail "a file dropped while the chooser was open was opened"
echo "while the chooser is open the main window takes no drop"
close_designer

# ---- Names whose bytes are not UTF-8 ------------------------------------------

cafe=$files/$'caf\xe9.qmp'
rose=$files/$'r\xf6se.qmp'
cp "$files/heart.qmp" "$cafe"
cp "$files/roses.qmp" "$rose"
start_designer "$cafe"
wait_for 30 shows heart || fail "quiltmark caf\\xE9.qmp does not show the heart"
titled "café.qmp - Quiltmark" || fail "the title for caf\\xE9.qmp is $(xdotool getwindowname "$win")"
echo "quiltmark with a name that is not UTF-8 shows the pattern and names it in the title"

drop_at "${grid[@]}" "$rose"
[[ $dropped == copy ]] || fail "the drop of r\\xF6se.qmp was turned down ($dropped)"
wait_for 30 shows roses || fail "r\\xF6se.qmp dropped on the grid is not shown"
titled "röse.qmp - Quiltmark" || fail "the title for r\\xF6se.qmp is $(xdotool getwindowname "$win")"
echo "a dropped file whose name is not UTF-8 is shown and named in the title"

# A changed name, saved with Ctrl+S, goes into the file of that very name.
before=$(ls "$files" | wc -l)
xdotool mousemove --window "$win" "${name_box[@]}" click 1
xdotool key --delay 20 End x Return
wait_for 10 titled "*röse.qmp - Quiltmark" || fail "the changed name is not marked in the title"
keys_to "$win" ctrl+s
wait_for 10 titled "röse.qmp - Quiltmark" || fail "Ctrl+S did not save r\\xF6se.qmp"
cmp -s "$rose" "$files/roses.qmp" && fail "Ctrl+S did not write r\\xF6se.qmp"
[[ $(ls "$files" | wc -l) == "$before" ]] || fail "Ctrl+S wrote a file of another name"
echo "Ctrl+S writes the file whose name is not UTF-8"

# Save As proposes it by its bytes, in its folder, and asks before replacing it
# (Qt's dialog does not see such a file).
cp "$rose" "$work/rose_saved.qmp"
xdotool mousemove --window "$win" "${name_box[@]}" click 1
xdotool key --delay 20 End y Return
wait_for 10 titled "*röse.qmp - Quiltmark" || fail "the second change is not marked in the title"
keys_to "$win" ctrl+shift+s
wait_for 30 find_titled 'Save As' || fail "the Save dialog did not appear"
dialog=$found
keys_to "$dialog" Return
wait_for 10 replace_question "$dialog" || fail "Save As did not ask before replacing r\\xF6se.qmp"
keys_to "$found" y
wait_for 10 eval '! find_titled "Save As"' || fail "the Save dialog did not close"
wait_for 10 titled "röse.qmp - Quiltmark" || fail "Save As did not save r\\xF6se.qmp"
cmp -s "$rose" "$work/rose_saved.qmp" && fail "Save As did not write r\\xF6se.qmp"
[[ $(ls "$files" | wc -l) == "$before" ]] || fail "Save As wrote a file of another name"
echo "Save As proposes the name that is not UTF-8 and asks before replacing its file"
close_designer

# ---- A name that names nothing ---------------------------------------------

start_designer missing.qmp
message_text
[[ $message == $'There was an error loading your file.\n53: File not found: missing.qmp' ]] ||
    fail "quiltmark missing.qmp got the message '$message'"
echo "quiltmark missing.qmp: 53: File not found"
close_designer

stop_window_manager
echo "PASS: files named on the command line and dropped on the window are opened"
