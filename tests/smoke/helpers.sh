# Helpers of the smoke tests, sourced by each script; the functions below
# that drive the designer read $program (the designer), $work and $width x
# $height (the main window), which the script sets.

pid=
manager_pid=

# Ends the test as skipped (status 77) when one of the tools named after $1
# is missing, naming it and the Debian packages they come in ($1).
need_tools() {
    local packages=$1 tool
    shift
    for tool in "$@"; do
        if ! command -v "$tool" > /dev/null; then
            echo "smoke test skipped: $tool is missing (Debian: $packages)"
            exit 77
        fi
    done
}

fail() {
    echo "FAIL: $*"
    [[ -n $pid ]] && kill "$pid" 2> /dev/null
    [[ -n $manager_pid ]] && kill "$manager_pid" 2> /dev/null
    exit 1
}

# Starts window manager $1 (a command, e.g. openbox), logging to
# $work/$1.log, and waits until it runs; its process in $manager_pid.
start_manager() {
    "$1" > "$work/$1.log" 2>&1 &
    manager_pid=$!
    manager_runs() {
        xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q 'window id'
    }
    wait_for 30 manager_runs || fail "$1 did not start"
    echo "running under $1"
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

# Whether the main window's title (which names the current file and marks a
# changed pattern) is $1.
titled() {
    [[ $(xdotool getwindowname "$win" 2> /dev/null) == "$1" ]]
}

# Gives window $1 the keyboard focus (without a window manager the pointer
# goes over it too, which the keyboard follows) and presses the keys given.
keys_to() {
    local window=$1
    shift
    xdotool mousemove --window "$window" 20 20 windowfocus --sync "$window"
    xdotool key "$@"
}

# Answers the question box or the message box, a window titled exactly
# "Quiltmark" (the main window's title names a file, or "Untitled", once the
# pattern is changed), with key $1: s Save, d Discard, Escape Cancel, Return
# OK.
answer_box() {
    wait_for 30 find_titled Quiltmark || fail "no box titled Quiltmark appeared"
    keys_to "$found" "$1"
    wait_for 10 eval '! find_titled Quiltmark' || fail "the box did not close after $1"
}

# In the Save dialog (it must be opening): types `path` into its name box,
# picks entry $2 of its file types (0 the binary form, 1 the XML form) and
# presses Enter. With $3 "replace" it answers the dialog's question whether
# to replace the file Yes. Leaves the dialog closed.
save_in_dialog() {
    wait_for 30 find_titled 'Save As' || fail "the Save dialog did not appear"
    local dialog=$found pick=Up
    [[ $2 == 1 ]] && pick=Down
    # Alt+N is the name box's letter; its text is then replaced.
    keys_to "$dialog" alt+n ctrl+a
    xdotool type --delay 2 "$1"
    xdotool key Tab "$pick" Return
    if [[ ${3:-} == replace ]]; then
        replace_question() {
            local w
            for w in $(xdotool search --onlyvisible --name '^Save As$' 2> /dev/null); do
                [[ $w != "$dialog" ]] && found=$w && return 0
            done
            return 1
        }
        wait_for 10 replace_question || fail "the Save dialog did not ask to replace $1"
        keys_to "$found" y
    fi
    wait_for 10 eval '! find_titled "Save As"' || fail "the Save dialog did not close"
}

# Clicks the close button (imgClose at 4, 4) and checks the program ends with 0.
close_designer() {
    xdotool mousemove --window "$win" 16 16 click 1
    designer_ends
}

# Waits for the program to end and checks that it ended with status 0.
designer_ends() {
    ended() {
        ! kill -0 "$pid" 2> /dev/null
    }
    wait_for 30 ended || fail "the program did not end"
    wait "$pid"
    local status=$?
    pid=
    [[ $status == 0 ]] || fail "the program ended with status $status"
}
