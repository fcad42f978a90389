#!/bin/bash
# The main window on a real X server: starts the program, finds its window,
# checks its size, steps the palette three times with the right arrow, checks
# the swatches, the preview and the palette number from screenshots; opens a
# pattern file through the real Open dialog; imports a photo through the
# dialog and both choosers; then clicks the close button and checks that the
# program ends with status 0.
#
#   main_window.sh PROGRAM WORK_FOLDER DATA_FOLDER
#
# Screenshots of the window are left in WORK_FOLDER: start.png is the window
# as it first shows, with all its artwork in place. Every wait polls with a
# deadline.
set -uo pipefail

program=$1
work=$2
data=$3

if [[ ${4:-} != --on-display ]]; then
    for tool in xvfb-run xdotool import convert od; do
        if ! command -v "$tool" > /dev/null; then
            echo "smoke test skipped: $tool is missing (Debian: xvfb, xdotool, imagemagick)"
            exit 77
        fi
    done
    mkdir -p "$work"
    exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$program" "$work" "$data" --on-display
fi

width=528
height=425
pid=

fail() {
    echo "FAIL: $*"
    [[ -n $pid ]] && kill "$pid" 2> /dev/null
    exit 1
}

# Polls a command every 0.1 s until it succeeds or `seconds` have passed.
wait_for() {
    local seconds=$1
    shift
    local deadline=$((SECONDS + seconds))
    until "$@"; do
        ((SECONDS < deadline)) || return 1
        sleep 0.1
    done
}

# Takes a screenshot of the window into $work/$1.png and its raw RGB bytes.
shoot() {
    import -window root "$work/screen.png" 2> /dev/null &&
        convert "$work/screen.png" -crop "${width}x${height}+$win_x+$win_y" +repage "$work/$1.png" &&
        convert "$work/$1.png" -depth 8 "rgb:$work/$1.rgb"
}

# The window's pixel (x, y) of a screenshot as "r g b".
pixel() {
    od -An -tu1 -j $((($3 * width + $2) * 3)) -N3 "$work/$1.rgb" | xargs
}

# Colour k (1 to 15) of palette p (1 to 16) from palettes.dat, as "r g b".
palette_colour() {
    od -An -tu1 -j $((302 * ($1 - 1) + 2 + 4 * ($2 - 1))) -N3 "$(dirname "$program")/palettes.dat" | xargs
}

# The swatch centres: shpPalette(i) lies at (460, 48 + 22 i), 51 x 21 pixels.
swatches_show() {
    local shot=$1 p=$2 i
    for i in $(seq 0 14); do
        [[ $(pixel "$shot" 485 $((58 + 22 * i))) == "$(palette_colour "$p" $((i + 1)))" ]] || return 1
    done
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

"$program" &
pid=$!

wait_for 30 find_window || fail "no window titled Quiltmark appeared"
eval "$(xdotool getwindowgeometry --shell "$win")"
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
    xdotool mousemove --window "$win" 514 34 click 1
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

# A visible window with exactly this title; its id in $found.
find_titled() {
    found=$(xdotool search --onlyvisible --name "^$1\$" 2> /dev/null | head -n1)
    [[ -n $found ]]
}

# Clicks imgLoad (14, 112; 32 x 32 pixels), types `path` into the dialog's
# file name box and presses Enter.
open_file() {
    xdotool mousemove --window "$win" 30 128 click 1
    wait_for 30 find_titled Open || fail "the Open dialog did not appear"
    local dialog=$found
    # Without a window manager the keyboard follows the pointer.
    xdotool mousemove --window "$dialog" 200 20 windowfocus --sync "$dialog"
    xdotool type --delay 2 "$1"
    xdotool key Return
    wait_for 30 eval '! find_titled Open' || fail "the Open dialog did not close"
}

# Cell (c, r) of the preview and of the grid's block show the same colour.
views_agree() {
    local shot=$1 c r
    for c in 0 5 10 16 21 26 31; do
        for r in 0 7 13 19 24 31; do
            [[ $(pixel "$shot" $((38 + c)) $((46 + r))) == \
                "$(pixel "$shot" $((104 + 10 * c + 5)) $((46 + 10 * r + 5)))" ]] || return 1
        done
    done
}

# heart.qmp: palette 1, a border of colour 7, a heart of colour 1 on colour 15.
heart_shown() {
    shoot current &&
        [[ $(pixel current 38 46) == "$(palette_colour 1 7)" ]] &&
        [[ $(pixel current $((38 + 8)) $((46 + 10))) == "$(palette_colour 1 1)" ]] &&
        [[ $(pixel current $((38 + 2)) $((46 + 28))) == "$(palette_colour 1 15)" ]] &&
        views_agree current && swatches_show current 1
}
open_file "$data/patterns/heart.qmp"
wait_for 30 heart_shown || fail "the opened pattern is not shown"
cp "$work/current.png" "$work/pattern.png"
echo "pattern file shown"

# ---- A photo through the dialog and both choosers ---------------------------

# A photo-like picture: smooth colour fields with grain, 160 x 120.
convert -size 160x120 plasma:orange-navy -seed 7 -attenuate 0.3 +noise Gaussian \
    "$work/holiday.jpg" || fail "could not make the photo"
open_file "$work/holiday.jpg"
wait_for 30 find_titled 'Choose Image to Use' || fail "the fitting chooser did not appear"
fitting=$found
# picStretch lies at 2115, 780 twips: (141, 52), 32 x 32 pixels.
xdotool mousemove --window "$fitting" 157 68 click 1
wait_for 30 find_titled 'Choose Palette' || fail "the palette chooser did not appear"
chooser=$found
eval "$(xdotool getwindowgeometry --shell "$chooser")"

# The framed box: light green just left of and above it. Box k lies at
# (16 + 40 (k mod 8), 38 or 98), 32 x 32 pixels.
chooser_framed() {
    local k x y left top
    import -window root "$work/screen.png" 2> /dev/null &&
        convert "$work/screen.png" -crop "344x161+$X+$Y" +repage -depth 8 "rgb:$work/chooser.rgb" ||
        return 1
    for k in $(seq 0 15); do
        x=$((16 + 40 * (k % 8)))
        y=$((k < 8 ? 38 : 98))
        left=$(od -An -tu1 -j $((((y + 16) * 344 + x - 2) * 3)) -N3 "$work/chooser.rgb" | xargs)
        top=$(od -An -tu1 -j $((((y - 2) * 344 + x + 16) * 3)) -N3 "$work/chooser.rgb" | xargs)
        if [[ $left == "128 255 128" && $top == "128 255 128" ]]; then
            best=$((k + 1))
            best_x=$((x + 16))
            best_y=$((y + 16))
            return 0
        fi
    done
    return 1
}
wait_for 30 chooser_framed || fail "no palette is framed"
echo "palette $best framed"
xdotool mousemove --window "$chooser" "$best_x" "$best_y" click 1
wait_for 30 eval '! find_titled "Choose Palette"' || fail "the palette chooser did not close"

imported() {
    shoot current && swatches_show current "$best" && views_agree current &&
        [[ $(pixel current 38 46) != "$(pixel pattern 38 46)" || $best != 1 ]]
}
wait_for 30 imported || fail "the imported pattern is not shown with palette $best"
cp "$work/current.png" "$work/imported.png"
echo "photo imported with palette $best"

# The close button (imgClose at 4, 4; 25 x 25 pixels).
xdotool mousemove --window "$win" 16 16 click 1
ended() {
    ! kill -0 "$pid" 2> /dev/null
}
wait_for 30 ended || fail "the program did not end after the close button"
wait "$pid"
status=$?
pid=
[[ $status == 0 ]] || fail "the program ended with status $status"
echo "PASS: the program ended with status 0"
