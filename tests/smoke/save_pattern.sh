#!/bin/bash
# Saving on a real X server, through the real Save dialog: a pattern opened,
# its palette stepped and a name typed is saved in the binary form and in the
# XML form, and each file opened again shows the window as it was; Ctrl+S
# writes the current file without the dialog; a link at the name is replaced
# and the file it led to is left alone; a read-only mount and a full small
# tmpfs give the error message and leave the file that was there whole
# (skipped with a message where mounting is refused); the question on close
# after an import saves it; a pattern opened and only looked at, its
# palettes stepped through, closes without a question.
#
#   save_pattern.sh PROGRAM WORK_FOLDER DATA_FOLDER [WINDOW_MANAGER]
#
# With WINDOW_MANAGER (a command, e.g. openbox) it runs under that window
# manager, and is skipped when it is not installed. Screenshots are left in
# WORK_FOLDER. Every wait polls with a deadline.
set -uo pipefail

program=$1
work=$2
data=$3
manager=${4:-}

source "$(dirname "$0")/helpers.sh"
start_on_own_display xprop -- "$0" "$@"

saved=$work/saved
mounts=()
clean_up() {
    local m
    for m in "${mounts[@]}"; do umount -l "$m" 2> /dev/null; done
}
trap clean_up EXIT
clean_up
rm -rf "$saved" "$work/elsewhere"
mkdir -p "$saved" "$work/elsewhere"

start_window_manager
start_designer
echo "designer started"

# Clicks imgSave (46, 112; 32 x 32 pixels): Save Pattern.
click_save() {
    xdotool mousemove --window "$win" ${at[save]} click 1
}

# Types `text` at the end of the name box (txtName at 162, 16; 247 x 19
# pixels) and leaves it with Enter.
type_name() {
    xdotool mousemove --window "$win" ${at[name_box]} click 1
    xdotool key End
    xdotool type --delay 5 "$1"
    xdotool key Return
}

# The window as a screenshot matches $work/$1.png pixel for pixel.
looks_like() {
    shoot current && [[ $(compare -metric AE "$work/current.png" "$work/$1.png" null: 2>&1) == 0 ]]
}

# ---- A pattern, saved in both forms and opened again ------------------------

open_file "$data/patterns/heart.qmp"
wait_for 30 titled "heart.qmp - Quiltmark" || fail "the opened file is not named in the title"
# Two steps with the right arrow (imlPalInc at 502, 22), to palette 3.
xdotool mousemove --window "$win" ${at[palette_inc]} click 1
xdotool mousemove --window "$win" ${at[palette_inc]} click 1
titled "heart.qmp - Quiltmark" || fail "a palette step marked the pattern changed"
type_name " of rubies"
wait_for 10 titled "*heart.qmp - Quiltmark" || fail "the typed name does not mark the pattern changed"
# The keys may still be on their way on a busy machine: the shot is taken
# once the window has stayed the same for a second.
settled_shot() {
    local same=0 deadline=$((SECONDS + 30))
    shoot "$1" || return 1
    while ((same < 2 && SECONDS < deadline)); do
        sleep 0.5
        cp "$work/$1.png" "$work/$1-before.png"
        shoot "$1" || return 1
        if [[ $(compare -metric AE "$work/$1.png" "$work/$1-before.png" null: 2>&1) == 0 ]]; then
            same=$((same + 1))
        else
            same=0
        fi
    done
    ((same == 2))
}
settled_shot made || fail "the window did not settle for its screenshot"

click_save
save_in_dialog "$saved/binary" 0
wait_for 10 titled "binary.qmp - Quiltmark" || fail "the saved file is not the current one"
[[ -f $saved/binary.qmp ]] || fail "Save Pattern did not write binary.qmp"
# The record: 1024 codes, the name counted, six empty extras, palette 3.
record="name length $(od -An -tu1 -j 1024 -N2 "$saved/binary.qmp" | xargs),\
 name '$(dd if="$saved/binary.qmp" bs=1 skip=1026 count=15 2> /dev/null)',\
 palette $(od -An -tu1 -j 1053 -N2 "$saved/binary.qmp" | xargs), $(stat -c %s "$saved/binary.qmp") bytes"
[[ $record == "name length 15 0, name 'Heart of rubies', palette 3 0, 1055 bytes" ]] ||
    fail "binary.qmp is not the binary record of the pattern: $record"
echo "saved in the binary form"

click_save
save_in_dialog "$saved/xml" 1
wait_for 10 titled "xml.qmp - Quiltmark" || fail "the XML file is not the current one"
grep -q '^<pattern><name>Heart of rubies</name><palette>3</palette><image>' "$saved/xml.qmp" ||
    fail "xml.qmp is not the XML form of the pattern"
echo "saved in the XML form"

for form in binary xml; do
    open_file "$data/patterns/roses.qmp"
    wait_for 30 titled "roses.qmp - Quiltmark" || fail "roses.qmp did not open"
    open_file "$saved/$form.qmp"
    wait_for 30 looks_like made || fail "$form.qmp does not open to the pattern saved"
    echo "$form.qmp opens to the pattern saved, its palette and name"
done

# ---- Ctrl+S over the current file --------------------------------------------

type_name " II"
wait_for 10 titled "*xml.qmp - Quiltmark" || fail "the name typed does not mark a change"
keys_to "$win" ctrl+s
# A Save dialog would keep the title marked until it was answered.
wait_for 10 titled "xml.qmp - Quiltmark" || find_titled 'Save As' ||
    fail "Ctrl+S did not save"
find_titled 'Save As' && fail "Ctrl+S showed the Save dialog over a current file"
grep -q '<name>Heart of rubies II</name>' "$saved/xml.qmp" || fail "Ctrl+S did not write xml.qmp"
echo "Ctrl+S writes the current file"

# ---- A link at the name ------------------------------------------------------

cp "$data/patterns/heart.qmp" "$work/elsewhere/target.qmp"
ln -s ../elsewhere/target.qmp "$saved/link.qmp"
click_save
save_in_dialog "$saved/link.qmp" 0 replace
wait_for 10 titled "link.qmp - Quiltmark" || fail "the save over the link failed"
[[ -f $saved/link.qmp && ! -L $saved/link.qmp ]] || fail "the link was not replaced by the file"
cmp -s "$work/elsewhere/target.qmp" "$data/patterns/heart.qmp" || fail "the link's file was written"
echo "a link at the name is replaced, the file it led to is untouched"

# ---- A read-only mount and a full disk ---------------------------------------

# Save Pattern over `old.qmp` in folder $1, which fails: the error message,
# the file as it was, and the pattern still changed and of its file.
save_refused() {
    cp "$data/patterns/heart.qmp" "$1/old.qmp" 2> /dev/null || true
    [[ $2 == full ]] && dd if=/dev/zero of="$1/filler" bs=1k 2> /dev/null
    [[ $2 == read-only ]] && mount -o remount,ro "$1"
    local before
    before=$(ls -A "$1" | xargs)
    type_name "!"
    wait_for 10 titled "*link.qmp - Quiltmark" || fail "no change before the $2 save"
    click_save
    save_in_dialog "$1/old.qmp" 0 replace
    answer_box Return
    cmp -s "$1/old.qmp" "$data/patterns/heart.qmp" || fail "the file on the $2 disk changed"
    [[ $(ls -A "$1" | xargs) == "$before" ]] || fail "the $2 disk holds a file more: $(ls -A "$1")"
    titled "*link.qmp - Quiltmark" || fail "after the $2 save the title is $(xdotool getwindowname "$win")"
    kill -0 "$pid" 2> /dev/null || fail "the program ended"
    echo "a save onto a $2 disk gives the message and leaves the file whole"
}
for disk in read-only full; do
    mkdir -p "$work/$disk"
    if mount -t tmpfs -o size=64k tmpfs "$work/$disk" 2> /dev/null; then
        mounts+=("$work/$disk")
        save_refused "$work/$disk" "$disk"
    else
        echo "skipped: mounting a tmpfs is refused here, so no save onto a $disk disk"
    fi
done

# ---- The question on close after an import: Save -----------------------------

convert -size 40x30 gradient:red-blue "$work/small.bmp" || fail "could not make the picture"
# The refused saves left the pattern changed (where they ran): Discard.
answer=
[[ $(xdotool getwindowname "$win") == '*'* ]] && answer=d
open_file "$work/small.bmp" $answer
wait_for 30 find_titled 'Choose Image to Use' || fail "the fitting chooser did not appear"
# picStretch at (141, 52), 32 x 32 pixels.
xdotool mousemove --window "$found" ${at[stretched]} click 1
wait_for 30 find_titled 'Choose Palette' || fail "the palette chooser did not appear"
chooser=$found
# Palette 1's box (16, 38), once the double click is over.
let_double_click_interval_pass
xdotool mousemove --window "$chooser" ${at[palette_1]} click 1
wait_for 30 eval '! find_titled "Choose Palette"' || fail "the palette chooser did not close"
wait_for 10 titled "*Untitled - Quiltmark" || fail "the import is not marked changed, of no file"
xdotool mousemove --window "$win" ${at[close]} click 1
answer_box s
save_in_dialog "$saved/imported" 0
designer_ends
[[ -s $saved/imported.qmp && -z $(head -c 1024 "$saved/imported.qmp" | tr -d '1-9A-F') ]] ||
    fail "Save in the question did not write the imported pattern"
echo "Save in the question on close writes the pattern and ends the program"

# ---- Opened and looked at: no question ---------------------------------------

start_designer
open_file "$saved/xml.qmp"
wait_for 30 titled "xml.qmp - Quiltmark" || fail "xml.qmp did not open"
for arrow in palette_inc palette_inc palette_inc palette_dec; do
    xdotool mousemove --window "$win" ${at[$arrow]} click 1
done
xdotool mousemove --window "$win" ${at[close]} click 1
designer_ends
echo "PASS: saved in both forms, over links, refused on full and read-only disks; asked only about changes"
stop_window_manager
exit 0
