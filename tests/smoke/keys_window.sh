#!/bin/bash
# The list of keys on a real X server: F1 in the main window opens "Quiltmark
# keys", a fixed window with the list drawn in it, which takes the
# keyboard; the main window keeps taking keys meanwhile; F1 in the list,
# Escape in it and F1 in the main window each close it, and the keyboard is
# the main window's again; the window is then what it was at start, pixel for
# pixel. A swatch under the
# pointer shows its tooltip. The program then ends with status 0.
#
#   keys_window.sh PROGRAM WORK_FOLDER [WINDOW_MANAGER]
#
# With WINDOW_MANAGER (a command, e.g. openbox) it runs under that window
# manager, and is skipped when it is not installed. Screenshots are left in
# WORK_FOLDER: keys.png is the list as it shows. Every wait polls with a
# deadline.
set -uo pipefail

program=$1
work=$2
manager=${3:-}
source "$(dirname "$0")/helpers.sh"
start_on_own_display xprop xwininfo -- "$0" "$@"

# A point of the main window that the list does not cover where it opens
# (at the screen's top left), on the planks below the swatches.

# Keys to the main window, the pointer at the spare point.
main_keys() {
    xdotool mousemove --window "$win" ${at[keys_spare]} windowfocus --sync "$win" key "$@"
}

list_open() {
    find_titled 'Quiltmark keys' && list=$found
}

opens() {
    wait_for 30 list_open || fail "$1 did not open the list of keys"
}

closes() {
    wait_for 30 eval '! find_titled "Quiltmark keys"' || fail "$1 did not close the list of keys"
}

start_window_manager
start_designer
cp "$work/current.png" "$work/start.png"
cp "$work/current.rgb" "$work/start.rgb"
swatches_show start 1 || fail "the swatches do not show palette 1 at start"

# ---- F1 opens the list, beside a main window that still takes keys ---------------

main_keys F1
opens "F1 in the main window"
# Fixed in size, and the list drawn: many dark pixels of text on white.
hints=$(xprop -id "$list" WM_NORMAL_HINTS)
list_width=$(sed -n 's/.*minimum size: \([0-9]*\) by.*/\1/p' <<< "$hints")
grep -q "maximum size: $list_width by" <<< "$hints" || fail "the list of keys can be resized"
text_drawn() {
    import -window "$list" "$work/keys.png" 2> /dev/null &&
        (($(convert "$work/keys.png" -threshold 50% -negate -format '%[fx:int(mean * w * h)]' info:) > 2000))
}
wait_for 30 text_drawn || fail "the list of keys shows no text (see $work/keys.png)"
echo "the list of keys: $work/keys.png"

# The main window is not disabled: Right steps its palette, Left back.
main_keys Right
wait_for 30 eval 'shoot current && swatches_show current 2' ||
    fail "the main window took no key while the list was open"
main_keys Left
wait_for 30 eval 'shoot current && swatches_show current 1' || fail "Left did not step the palette back"
echo "the main window takes its keys while the list is open"

# ---- Three ways to close it; the keyboard goes back to the main window -----------

# Key $1 (Right or Left) pressed with no window named: it goes to the window
# that has the keyboard, which must be the main one; its palette is then $2.
keyboard_is_main() {
    xdotool key "$1"
    wait_for 30 eval "shoot current && swatches_show current $2" ||
        fail "the keyboard is not the main window's after the list closed"
}

keys_to "$list" F1
closes "F1 in the list"
keyboard_is_main Right 2

main_keys F1
opens "F1 in the main window, again"
# Escape with no window named: the list, just opened, has the keyboard,
# with or without a window manager to give it.
xdotool key Escape
closes "Escape in the list"
keyboard_is_main Left 1

main_keys F1
opens "F1 in the main window, a third time"
main_keys F1
closes "F1 in the main window"
keyboard_is_main Right 2
main_keys Left
echo "F1 in the list, Escape in it, and F1 in the main window close it"

# Nothing of the list is left: the window is its start frame again.
as_at_start() {
    shoot current && [[ $(compare -metric AE "$work/current.png" "$work/start.png" null: 2>&1) == 0 ]]
}
wait_for 30 as_at_start || fail "after the list closed the window differs from its start frame"
echo "the window is as it was at start"

# ---- A swatch's tooltip ---------------------------------------------------------

# Swatch 9 (colour 10) at (460, 48 + 22 * 9), 51 x 21 pixels: the pointer
# rests on it and a tooltip window of the program shows.
windows=$(visible_windows)
xdotool mousemove --window "$win" $(swatch_at 9)
tooltip_shown() {
    [[ $(visible_windows) != "$windows" ]]
}
wait_for 30 tooltip_shown || fail "no tooltip showed over a swatch"
import -window root "$work/swatch_tooltip.png" 2> /dev/null
echo "a swatch shows its tooltip: $work/swatch_tooltip.png"
xdotool mousemove --window "$win" ${at[keys_spare]}

close_designer
stop_window_manager
echo "PASS: the program ended with status 0"
