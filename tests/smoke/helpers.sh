# Helpers of the smoke tests, sourced by each script after it has set
# $program (the designer), $work and $width x $height (the main window). A
# script may define its own fail after sourcing this.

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

# A visible window with exactly this title; its id in $found.
find_titled() {
    found=$(xdotool search --onlyvisible --name "^$1\$" 2> /dev/null | head -n1)
    [[ -n $found ]]
}

# Starts the designer and waits for its painted main window; its id in $win,
# its place in $win_x, $win_y.
start_designer() {
    "$program" &
    pid=$!
    wait_for 30 find_titled Quiltmark || fail "no window titled Quiltmark appeared"
    win=$found
    eval "$(xdotool getwindowgeometry --shell "$win")"
    win_x=$X
    win_y=$Y
    painted() {
        shoot current && [[ $(pixel current 3 200) == "135 65 26" ]]
    }
    wait_for 30 painted || fail "the window was not painted"
}

# Clicks imgLoad (14, 112; 32 x 32 pixels), types `path` into the dialog's
# file name box and presses Enter.
open_file() {
    xdotool mousemove --window "$win" 30 128 click 1
    wait_for 30 find_titled Open || fail "the Open dialog did not appear"
    local dialog=$found attempt
    # Without a window manager the keyboard follows the pointer. On a busy
    # machine the dialog may take keys before its name box has the focus,
    # and lose them: then the name is typed again over what is there.
    for attempt in 1 2 3; do
        xdotool mousemove --window "$dialog" 200 20 windowfocus --sync "$dialog"
        [[ $attempt == 1 ]] || xdotool key ctrl+a
        xdotool type --delay 2 "$1"
        xdotool key Return
        wait_for 10 eval '! find_titled Open' && return 0
    done
    fail "the Open dialog did not close"
}

# Clicks the close button (imgClose at 4, 4) and checks the program ends with 0.
close_designer() {
    xdotool mousemove --window "$win" 16 16 click 1
    ended() {
        ! kill -0 "$pid" 2> /dev/null
    }
    wait_for 30 ended || fail "the program did not end after the close button"
    wait "$pid"
    local status=$?
    pid=
    [[ $status == 0 ]] || fail "the program ended with status $status"
}
