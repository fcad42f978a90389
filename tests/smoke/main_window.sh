#!/bin/bash
# The main window on a real X server: starts the program, finds its window,
# checks its size, steps the palette three times with the right arrow, checks
# the swatches, the preview and the palette number from screenshots; opens a
# pattern file through the real Open dialog; imports a photo through the
# dialog and both choosers, checking on the way that the choosers offer no
# minimise or maximise box and keep their size, that the disabled main window
# hands a click or its activation on to the chooser and takes no keys, and
# that a double click on a fitting does not choose a palette; that the
# palette chooser opens
# with the Designer likeness, and that the keys C, Alt+I and D switch it to
# Closer, Dithered and back, each drawing and framing what quiltmark-convert
# gives for the same photo and fitting; that a click in Dithered makes the
# rendering shown the pattern, and a second import opens in Dithered; then
# clicks the close button, which asks about the imported pattern: Escape
# keeps the program, Discard ends it, with status 0.
#
#   main_window.sh PROGRAM WORK_FOLDER DATA_FOLDER [WINDOW_MANAGER]
#
# With WINDOW_MANAGER (a command, e.g. openbox) it runs under that window
# manager, and is skipped when it is not installed. Screenshots of the window
# are left in WORK_FOLDER: start.png is the window as it first shows, with all
# its artwork in place. Every wait polls with a deadline.
set -uo pipefail

program=$1
work=$2
data=$3
manager=${4:-}
source "$(dirname "$0")/helpers.sh"
start_on_own_display xprop xwininfo -- "$0" "$@"

# Sets X, Y, WIDTH and HEIGHT to window $1's place on the screen and size.
# (xdotool's geometry counts a window manager's frame twice.)
geometry() {
    eval "$(xwininfo -id "$1" | awk -F: '
        /Absolute upper-left X/ { print "X=" $2 } /Absolute upper-left Y/ { print "Y=" $2 }
        /Width/ { print "WIDTH=" $2 } /Height/ { print "HEIGHT=" $2 }' | tr -d ' ')"
}

find_window() {
    win=$(xdotool search --onlyvisible --name '^Quiltmark$' 2> /dev/null | head -n1)
    [[ -n $win ]]
}

painted() {
    shoot current && [[ $(pixel current 3 200) == "135 65 26" ]]
}

# The bytes of the rectangle that holds the palette number, between the arrows.
number_area() {
    convert "$work/$1.png" -crop 30x24+470+22 +repage -depth 8 rgb:- | od -An -tx1 | tr -d ' \n'
}

start_window_manager

"$program" &
pid=$!

wait_for 30 find_window || fail "no window titled Quiltmark appeared"
geometry "$win"
echo "window $win at $X,$Y, $WIDTH x $HEIGHT"
[[ $WIDTH == "$width" && $HEIGHT == "$height" ]] || fail "the window is $WIDTH x $HEIGHT, not $width x $height"
win_x=$X
win_y=$Y

wait_for 30 painted || fail "the window was not painted"
cp "$work/current.png" "$work/start.png"
cp "$work/current.rgb" "$work/start.rgb"
echo "the window as it first shows: $work/start.png"
swatches_show start 1 || fail "the swatches do not show palette 1"
[[ $(pixel start 43 51) == "$(palette_colour 1 15)" ]] || fail "the preview is not colour 15 of palette 1"

# Three clicks on the right arrow (imlPalInc at 502, 22; 25 x 25 pixels).
for _ in 1 2 3; do
    xdotool mousemove --window "$win" ${at[palette_inc]} click 1
done

stepped() {
    shoot current && swatches_show current 4
}
wait_for 30 stepped || fail "the swatches do not show palette 4 after three steps"
cp "$work/current.png" "$work/palette4.png"
cp "$work/current.rgb" "$work/palette4.rgb"
[[ $(pixel palette4 43 51) == "$(palette_colour 4 15)" ]] || fail "the preview is not colour 15 of palette 4"
[[ $(number_area start) != "$(number_area palette4)" ]] || fail "the palette number did not change"
echo "palette 4 shown"

# ---- A pattern file through the real Open dialog ---------------------------

# Cell (c, r) of the preview and of the grid's block show the same colour.
views_agree() {
    local shot=$1 c r
    for c in 0 5 10 16 21 26 31; do
        for r in 0 7 13 19 24 31; do
            [[ $(pixel "$shot" $((38 + c)) $((46 + r))) == \
                "$(pixel "$shot" "$(cell_x $c)" "$(cell_y $r)")" ]] || return 1
        done
    done
}

# heart.qmp: palette 1, a border of colour 7, a heart of colour 1 on colour 15.
heart_shown() {
    shoot current &&
        [[ $(pixel current 38 46) == "$(palette_colour 1 7)" ]] &&
        [[ $(pixel current $((38 + 8)) $((46 + 10))) == "$(palette_colour 1 1)" ]] &&
        [[ $(pixel current $((38 + 2)) $((46 + 28))) == "$(palette_colour 1 15)" ]] &&
        views_agree current && swatches_show current 1 &&
        [[ $(number_area current) == "$(number_area start)" ]] # palette 1, and no dialog over it
}
open_file "$data/patterns/heart.qmp"
wait_for 30 heart_shown || fail "the opened pattern is not shown"
cp "$work/current.png" "$work/pattern.png"
cp "$work/current.rgb" "$work/pattern.rgb"
echo "pattern file shown"

# ---- A photo through the dialog and both choosers ---------------------------

# A photo-like picture: smooth colour fields with grain, 160 x 120.
convert -size 160x120 plasma:orange-navy -seed 7 -attenuate 0.3 +noise Gaussian \
    "$work/holiday.jpg" || fail "could not make the photo"

# Window $1 keeps its size of $2 x $3 pixels and offers no minimise or
# maximise box: not in its size hints, not in its Motif hints, and under a
# window manager not in the actions that the manager allows.
fixed_with_close_box_only() {
    local hints flags functions decorations
    hints=$(xprop -id "$1" WM_NORMAL_HINTS)
    grep -q "minimum size: $2 by $3" <<< "$hints" && grep -q "maximum size: $2 by $3" <<< "$hints" ||
        return 1
    # Flags, functions, decorations; without MWM_FUNC_ALL (1) the bits say
    # what is on: functions minimise 8, maximise 16; decorations 32, 64.
    read -r flags functions decorations _ <<< "$(xprop -id "$1" _MOTIF_WM_HINTS | sed 's/.*= //; s/,/ /g')"
    ((flags & 1 && !(functions & 1) && !(functions & 0x18))) || return 1
    ((flags & 2 && !(decorations & 1) && !(decorations & 0x60))) || return 1
    if [[ -n $manager ]]; then
        local actions
        actions=$(xprop -id "$1" _NET_WM_ALLOWED_ACTIONS)
        grep -q _NET_WM_ACTION_CLOSE <<< "$actions" &&
            ! grep -qE '_NET_WM_ACTION_(MINIMIZE|MAXIMIZE|RESIZE)' <<< "$actions" || return 1
    fi
}

# The top-level windows from the bottom of the stack to its top, in hex.
stack() {
    if [[ -n $manager ]]; then
        xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,/ /g'
    else
        xwininfo -root -children | awk '$1 ~ /^0x/ { print $1 }' | tac
    fi
}

# Window $1 lies above the main window, and has the keyboard focus unless $2
# is "unfocused".
in_front() {
    local chooser main focus order
    chooser=$(printf '0x%x' "$1")
    main=$(printf '0x%x' "$win")
    if [[ ${2:-} != unfocused ]]; then
        focus=$(xdotool getwindowfocus 2> /dev/null) && [[ $focus == "$1" ]] || return 1
    fi
    order=$(stack | xargs)
    [[ " $order " =~ " $main "(.* )?"$chooser " ]]
}

# While chooser $1 is open, activating the disabled main window or a click on
# it brings the chooser back in front of it with the focus. Without a window
# manager the main window is first raised by hand, and after its activation
# (a focus change stamped "now") the X server turns down the program's own
# focus change, stamped with the time of its last event, so only the order
# is checked then. With a manager, the manager raises the main window, so
# the check waits half a second for that before it polls.
hands_on_to() {
    local how focus
    for how in activate click; do
        focus=
        if [[ -n $manager ]]; then
            if [[ $how == activate ]]; then
                xdotool windowactivate "$win"
            else
                xdotool mousemove --window "$win" ${at[planks]} click 1
            fi
            sleep 0.5
        else
            if [[ $how == activate ]]; then
                # The chooser takes the focus first, so that focusing the
                # main window is a change of the active window whatever the
                # server made of the program's own last focus request.
                xdotool windowfocus --sync "$1"
                xdotool windowraise "$win"
                xdotool windowfocus "$win"
                focus=unfocused
            else
                xdotool windowraise "$win"
                xdotool mousemove --window "$win" ${at[planks]} click 1
            fi
        fi
        wait_for 10 in_front "$1" $focus || fail "the $2 is not brought back after the main window's $how"
    done
    echo "the $2 comes back when the main window is activated or clicked"
}

open_file "$work/holiday.jpg"
wait_for 30 find_titled 'Choose Image to Use' || fail "the fitting chooser did not appear"
fitting=$found
wait_for 10 fixed_with_close_box_only "$fitting" 390 111 ||
    fail "the fitting chooser can be resized, minimised or maximised"
import -window root "$work/fitting_chooser.png" 2> /dev/null
hands_on_to "$fitting" "fitting chooser"
# Without a window manager the disabled main window keeps the keyboard once
# it is given it; its keys act on nothing (Ctrl+O would show a second Open
# dialog). Checked once the double click below, which comes later, has been
# handled.
if [[ -z $manager ]]; then
    xdotool windowfocus "$win" key ctrl+o ctrl+n
fi

# A double click on picStretch, at 2115, 780 twips: (141, 52), 32 x 32
# pixels. The palette chooser opens where the fitting chooser stood (without
# a window manager, and under some), so the second click lands on one of its
# renderings before it can be seen; the chooser stays open, however late the
# program handles that click (checked below, after a key that came later),
# and the pattern stays as it was.
xdotool mousemove --window "$fitting" ${at[stretched]} click --repeat 2 --delay 100 1
opened_by_keys() {
    find_titled Open && fail "Ctrl+O at the disabled main window showed the Open dialog"
}
if ! wait_for 30 find_titled 'Choose Palette'; then
    opened_by_keys
    fail "the palette chooser did not appear, or closed at once after a double click"
fi
chooser=$found
opened_by_keys
# The palette number, the swatches and cells of the grid are those of the
# pattern file; the grid's top rows are left out, as a window manager may put
# the chooser (or its shadow) over them.
pattern_kept() {
    local c r
    shoot current && [[ $(number_area current) == "$(number_area pattern)" ]] &&
        swatches_show current 1 || return 1
    for c in 0 8 16 24 31; do
        for r in 8 16 24 31; do
            [[ $(pixel current "$(cell_x $c)" "$(cell_y $r)") == \
                "$(pixel pattern "$(cell_x $c)" "$(cell_y $r)")" ]] || return 1
        done
    done
}
# The palette chooser's client area: the renderings, and the row of
# likenesses below them.
chooser_width=344
chooser_height=185
wait_for 10 fixed_with_close_box_only "$chooser" $chooser_width $chooser_height ||
    fail "the palette chooser can be resized, minimised or maximised"
import -window root "$work/palette_chooser.png" 2> /dev/null
hands_on_to "$chooser" "palette chooser"
geometry "$chooser"

# The framed box: light green just left of and above it. Box k lies at
# (16 + 40 (k mod 8), 38 or 98), 32 x 32 pixels. The chooser as shown is
# left in chooser.png.
chooser_framed() {
    local k x y left top
    import -window root "$work/screen.png" 2> /dev/null &&
        convert "$work/screen.png" -crop "${chooser_width}x$chooser_height+$X+$Y" +repage \
            "$work/chooser.png" &&
        convert "$work/chooser.png" -depth 8 "rgb:$work/chooser.rgb" ||
        return 1
    for k in $(seq 0 15); do
        x=$((16 + 40 * (k % 8)))
        y=$((k < 8 ? 38 : 98))
        left=$(od -An -tu1 -j $((((y + 16) * chooser_width + x - 2) * 3)) -N3 "$work/chooser.rgb" | xargs)
        top=$(od -An -tu1 -j $((((y - 2) * chooser_width + x + 16) * 3)) -N3 "$work/chooser.rgb" | xargs)
        if [[ $left == "128 255 128" && $top == "128 255 128" ]]; then
            best=$((k + 1))
            best_x=$((x + 16))
            best_y=$((y + 16))
            return 0
        fi
    done
    return 1
}

# ---- The likenesses against the converter -----------------------------------

# The converter beside the program (PROGRAM may be a link on the PATH into
# its folder).
converter=$(dirname "$(readlink -f "$program")")/quiltmark-convert
# What the converter makes of the photo in the stretched fitting with the
# options given: NAME-P.png in $work, palette P's rendering at true size,
# for each palette; prints the palette it chooses.
converted() {
    local name=$1 p
    shift
    for p in $(seq 1 16); do
        "$converter" "$work/holiday.jpg" --fit stretched "$@" --palette "$p" -o "$work/$name" \
            --force -q 2> /dev/null &&
            "$converter" --render "$work/$name/holiday.qmp" -o "$work/$name-$p.png" --force \
                2> /dev/null || return 1
    done
    "$converter" "$work/holiday.jpg" --fit stretched "$@" -o "$work/$name" --force -q \
        --report "$work/$name.csv" 2> /dev/null &&
        awk -F, 'NR == 1 { for (i = 1; i <= NF; ++i) if ($i == "palette") column = i }
                 NR == 2 { print $column }' "$work/$name.csv"
}
designer_best=$(converted designer --match library) || fail "the converter failed (library)"
closer_best=$(converted closer --match perceptual) || fail "the converter failed (perceptual)"
dithered_best=$(converted dithered --match perceptual --dither refined) ||
    fail "the converter failed (refined)"

# The chooser's boxes show the converter's renderings NAME-P.png, and the
# frame is on palette $2.
chooser_shows() {
    local k
    chooser_framed && [[ $best == "$2" ]] || return 1
    for k in $(seq 0 15); do
        [[ $(compare -metric AE "$work/chooser.png[32x32+$((16 + 40 * (k % 8)))+$((k < 8 ? 38 : 98))]" \
            "$work/$1-$((k + 1)).png" null: 2>&1) == 0 ]] || return 1
    done
}
# Presses key $1 in the chooser, which gets the keyboard first.
press() {
    xdotool mousemove --window "$chooser" ${at[chooser_top]} windowfocus --sync "$chooser" key "$1"
}

wait_for 30 chooser_shows designer "$designer_best" ||
    fail "the palette chooser does not open with the Designer likeness, the converter's library mode"
echo "Designer: the converter's library mode, palette $designer_best framed"
press c
if ! wait_for 30 chooser_shows closer "$closer_best"; then
    find_titled 'Choose Palette' || fail "the second click of a double click chose a palette"
    fail "C does not show the Closer likeness, the converter's perceptual mode"
fi
echo "C: the converter's perceptual mode, palette $closer_best framed"
# The key came after the double click, which has been handled by now.
find_titled 'Choose Palette' || fail "the second click of a double click chose a palette"
wait_for 5 pattern_kept || fail "the pattern changed after a double click on a fitting"
echo "a double click on a fitting leaves the palette chooser open"
press alt+i
wait_for 30 chooser_shows dithered "$dithered_best" ||
    fail "Alt+I does not show the Dithered likeness, the converter's refined dithering"
echo "Alt+I: the converter's refined dithering, palette $dithered_best framed"
import -window root "$work/palette_chooser_dithered.png" 2> /dev/null

wait_for 30 chooser_framed || fail "no palette is framed"
echo "palette $best framed"
xdotool mousemove --window "$chooser" "$best_x" "$best_y" click 1
wait_for 30 eval '! find_titled "Choose Palette"' || fail "the palette chooser did not close"

# The preview (picPreview at 38, 46) shows the rendering that was clicked.
imported() {
    shoot current && swatches_show current "$best" && views_agree current &&
        [[ $(pixel current 38 46) != "$(pixel pattern 38 46)" || $best != 1 ]] &&
        [[ $(compare -metric AE "$work/current.png[32x32+38+46]" "$work/dithered-$best.png" null: \
            2>&1) == 0 ]]
}
wait_for 30 imported || fail "the imported pattern is not shown with palette $best"
cp "$work/current.png" "$work/imported.png"
echo "photo imported with palette $best"

# A second import, over the first, which is discarded: the palette chooser
# opens in the likeness chosen last; D brings back Designer, Escape closes it.
open_file "$work/holiday.jpg" d
wait_for 30 find_titled 'Choose Image to Use' || fail "the fitting chooser did not appear again"
xdotool mousemove --window "$found" ${at[stretched]} click 1
wait_for 30 find_titled 'Choose Palette' || fail "the palette chooser did not appear again"
chooser=$found
geometry "$chooser"
wait_for 30 chooser_shows dithered "$dithered_best" ||
    fail "the palette chooser does not open with the likeness chosen last"
press d
wait_for 30 chooser_shows designer "$designer_best" || fail "D does not bring the Designer likeness back"
echo "the second import opens in Dithered, and D brings Designer back"
press Escape
wait_for 30 eval '! find_titled "Choose Palette"' || fail "Escape did not close the palette chooser"

# The close button (imgClose at 4, 4; 25 x 25 pixels) asks about the
# imported pattern: Cancel (Escape) keeps the program, Discard ends it.
titled "*Untitled - Quiltmark" || fail "the title does not mark the imported pattern changed"
xdotool mousemove --window "$win" ${at[close]} click 1
answer_box Escape
# The same click again asks again: the program went on after Cancel.
xdotool mousemove --window "$win" ${at[close]} click 1
wait_for 30 find_titled Quiltmark || fail "the program ended after Cancel"
echo "Cancel keeps the imported pattern"
answer_box d
designer_ends
stop_window_manager
echo "PASS: the program ended with status 0"
