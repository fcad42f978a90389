# Helpers of the smoke tests. Each script sources this before anything else;
# the functions that look at the window use $program (the designer) and
# $work, set by the time they are called, and $manager, the window manager to
# run under, if any.

pid=          # the designer
manager_pid=  # the window manager
also_running= # other programs of the test's own

# ---- Where things are -----------------------------------------------------------

# The main window's size, and the points the tests click, press at or drop
# on, in the window's pixels ("x y"), each inside the control named: one
# table.
width=528
height=425
declare -A at=(
    [close]="16 16"        # imgClose at (4, 4), 25 x 25
    [load]="30 128"        # imgLoad at (14, 112), 32 x 32
    [save]="62 128"        # imgSave at (46, 112), 32 x 32
    [name_box]="300 25"    # txtName at (162, 16), 247 x 19
    [name_drop]="250 25"   # the same box, where the drop tests drop
    [palette_dec]="456 34" # the left arrow, imlPalDec, 25 x 25
    [palette_inc]="514 34" # the right arrow, imlPalInc at (502, 22), 25 x 25
    [grid]="250 200"       # picEdit at (104, 46)
    [planks]="480 400"     # the planks below the swatches, where nothing is
    [keys_spare]="500 400" # the same, not covered by the list of keys where it opens
    # The choosers, in their own windows' pixels.
    [stretched]="157 68"   # the fitting chooser's picStretch at (141, 52), 32 x 32
    [palette_1]="32 54"    # the palette chooser's box of palette 1 at (16, 38)
    [chooser_top]="172 8"  # the palette chooser, clear of its boxes
)
# The middle of the grid's cell (c, r): picEdit at (104, 46), 10 x 10 a cell.
cell_x() { echo $((104 + 10 * $1 + 5)); }
cell_y() { echo $((46 + 10 * $1 + 5)); }
# The middle of swatch k, colour k + 1: shpPalette(k) at (460, 48 + 22 k),
# 51 x 21 pixels.
swatch_at() { echo 485 $((58 + 22 * $1)); }

# Ends what of the test still runs, then the test, with status 1.
fail() {
    echo "FAIL: $*"
    local running
    for running in $pid $also_running $manager_pid; do kill "$running" 2> /dev/null; done
    exit 1
}

# Skips the test (status 77) if one of the tools, or the window manager, is
# not installed, naming the Debian packages to install.
need_tools() {
    local tool
    for tool in "$@" ${manager:-}; do
        if ! command -v "$tool" > /dev/null; then
            echo "smoke test skipped: $tool is missing (Debian: xvfb, xdotool, imagemagick, x11-utils${manager:+, $manager})"
            exit 77
        fi
    done
}

# Starts the window manager, if there is one, and waits until it runs the
# screen; stop_window_manager ends it.
start_window_manager() {
    [[ -n ${manager:-} ]] || return 0
    "$manager" > "$work/$manager.log" 2>&1 &
    manager_pid=$!
    manager_runs() {
        xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q 'window id'
    }
    wait_for 30 manager_runs || fail "$manager did not start"
    echo "running under $manager"
}

stop_window_manager() {
    [[ -n $manager_pid ]] && kill "$manager_pid" 2> /dev/null
    manager_pid=
}

# Runs the command on an X server of its own, 1024 x 768 x 24, and gives its
# status. Xvfb picks a free display number itself (-displayfd), so tests
# started at the same moment never share one, as they could with xvfb-run -a.
# It never resets: a server resets when its last client leaves (each time a
# test closes the program with no window manager), and while other servers
# start beside it, the program started next was now and then refused
# ("could not connect to display").
on_own_display() {
    local numbers server status
    numbers=$(mktemp) || return 1
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3> "$numbers" \
        2> "$numbers.log" &
    server=$!
    # The number written, or the server gone.
    display_ready() {
        [[ -s $numbers ]] && return 0
        ! kill -0 "$server" 2> /dev/null
    }
    if ! wait_for 30 display_ready || [[ ! -s $numbers ]]; then
        echo "FAIL: Xvfb did not start: $(cat "$numbers.log")"
        kill "$server" 2> /dev/null
        rm -f "$numbers" "$numbers.log"
        return 1
    fi
    DISPLAY=:$(head -n1 "$numbers") "$@"
    status=$?
    kill "$server" 2> /dev/null
    wait "$server" 2> /dev/null
    rm -f "$numbers" "$numbers.log"
    return $status
}

# The start of each real-window test, right after it sources this file: the
# test runs itself again, with the same arguments, on an X server of its own
# (on_own_display), and ends with that run's status. First it is skipped
# (77) unless the tools every such test uses, and those given, are
# installed, and $work is made. In the run on the display this returns at
# once.
#   start_on_own_display [TOOL...] -- "$0" "$@"
start_on_own_display() {
    [[ -n ${QUILTMARK_SMOKE_ON_DISPLAY:-} ]] && return 0
    local tools=(Xvfb xdotool import convert compare od)
    while [[ $1 != -- ]]; do
        tools+=("$1")
        shift
    done
    shift
    need_tools "${tools[@]}"
    mkdir -p "$work"
    QUILTMARK_SMOKE_ON_DISPLAY=1 on_own_display "$@"
    exit $?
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

# Time passing by design: a click this long after the one before is a click
# of its own, not the second of a double click (Qt's interval is 400 ms).
let_double_click_interval_pass() {
    sleep 1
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

# Colour k (1 to 15) of palette p (1 to 16) from the palettes.dat in the
# program's folder, as "r g b". ($program may be a link on the PATH into it.)
palette_colour() {
    od -An -tu1 -j $((302 * ($1 - 1) + 2 + 4 * ($2 - 1))) -N3 \
        "$(dirname "$(readlink -f "$program")")/palettes.dat" | xargs
}

# Screenshot $1 shows the swatches of palette $2: shpPalette(i) lies at
# (460, 48 + 22 i), 51 x 21 pixels.
swatches_show() {
    local shot=$1 p=$2 i
    for i in $(seq 0 14); do
        [[ $(pixel "$shot" $(swatch_at $i)) == "$(palette_colour "$p" $((i + 1)))" ]] || return 1
    done
}

# A visible window with exactly this title; its id in $found.
find_titled() {
    found=$(xdotool search --onlyvisible --name "^$1\$" 2> /dev/null | head -n1)
    [[ -n $found ]]
}

# A visible window whose title ends in Quiltmark ("Quiltmark", "heart.qmp -
# Quiltmark") of the main window's size (a message box
# has the same title); its id in $found.
find_main_window() {
    local id
    for id in $(xdotool search --onlyvisible --name 'Quiltmark$' 2> /dev/null); do
        eval "$(xdotool getwindowgeometry --shell "$id" 2> /dev/null)"
        if [[ ${WIDTH:-} == "$width" && ${HEIGHT:-} == "$height" ]]; then
            found=$id
            return 0
        fi
    done
    return 1
}

# Starts the designer with the given arguments and waits for its painted
# main window; its id in $win, its place in $win_x, $win_y.
start_designer() {
    "$program" "$@" &
    pid=$!
    wait_for 30 find_main_window || fail "no window titled Quiltmark appeared"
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
# file name box and presses Enter. With $2, the pattern is changed: the
# question that comes first is answered with key $2 (as answer_box takes it).
open_file() {
    xdotool mousemove --window "$win" ${at[load]} click 1
    [[ -n ${2:-} ]] && answer_box "$2"
    choose_in_open_dialog "$1"
}

# In the Open dialog (it must be opening): types `path` into its name box and
# presses Enter. Leaves the dialog closed.
choose_in_open_dialog() {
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
# The designer's visible windows, one id a line, in a fixed order.
visible_windows() {
    xdotool search --onlyvisible --pid "$pid" 2> /dev/null | sort
}

keys_to() {
    local window=$1
    shift
    xdotool mousemove --window "$window" 20 20 windowfocus --sync "$window"
    xdotool key "$@"
}

# A visible message or question box (titled Quiltmark as the main window
# may be); its id in $found.
find_message_box() {
    local id
    for id in $(xdotool search --onlyvisible --name '^Quiltmark$' 2> /dev/null); do
        [[ $id != "$win" ]] && found=$id && return 0
    done
    return 1
}

# Answers the question box or the message box with key $1: s Save, d
# Discard, Escape Cancel, Return OK.
answer_box() {
    wait_for 30 find_message_box || fail "no box titled Quiltmark appeared"
    keys_to "$found" "$1"
    wait_for 10 eval '! find_message_box' || fail "the box did not close after $1"
}

# The Save dialog $1's question whether to replace a file, another window
# titled Save As; its id in $found.
replace_question() {
    local w
    for w in $(xdotool search --onlyvisible --name '^Save As$' 2> /dev/null); do
        [[ $w != "$1" ]] && found=$w && return 0
    done
    return 1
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
    local windows
    windows=$(visible_windows)
    xdotool type --delay 2 "$1"
    # The name box's list of completions, filled as the folder is read, would
    # take the Tab: it must have gone first. On a busy machine it may show
    # late, or stay (a name that exists is its own completion): Escape closes
    # it.
    no_completions() {
        [[ $(visible_windows) == "$windows" ]]
    }
    sleep 0.3
    wait_for 10 no_completions || xdotool key Escape
    # Seen under a window manager with the sanitizer build: the list's window
    # stays on the screen through Escape while the dialog sits idle, no
    # longer open to Qt. The keys go on; the caller checks what the save did.
    wait_for 10 no_completions || echo "note: a closed list of completions is left on the screen"
    xdotool key Tab "$pick" Return
    if [[ ${3:-} == replace ]]; then
        wait_for 10 replace_question "$dialog" || fail "the Save dialog did not ask to replace $1"
        keys_to "$found" y
    fi
    wait_for 10 eval '! find_titled "Save As"' || fail "the Save dialog did not close"
}

# Clicks the close button (imgClose at 4, 4) and checks the program ends with 0.
close_designer() {
    xdotool mousemove --window "$win" ${at[close]} click 1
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

# Drags the files or URLs given after the first two arguments from a fresh
# drag source ($drag_source, tests/smoke/drag_source.cpp) onto the main
# window's pixel ($1, $2), and sets $dropped to what the source was told:
# copy when the window took it, none when not.
drop_at() {
    local x=$1 y=$2 step
    shift 2
    rm -f "$work/dropped.txt"
    "$drag_source" "$@" > "$work/dropped.txt" &
    also_running=$!
    wait_for 30 find_titled 'Drag source' || fail "the drag source did not appear"
    local src=$found
    xdotool mousemove --window "$src" 40 40 mousedown 1
    dragging() {
        grep -q '^dragging' "$work/dropped.txt"
    }
    wait_for 30 dragging || fail "the drag did not begin"
    # A few steps, so that each window on the way sees the drag pass.
    for step in 1 2 3; do
        sleep 0.1
        xdotool mousemove --window "$win" $((x * step / 3)) $((y * step / 3))
    done
    # A target that takes the drop says so first; one that takes none (a
    # disabled window) never does, and the release comes after 5 seconds.
    accepted() {
        grep -q '^accepted' "$work/dropped.txt"
    }
    wait_for 5 accepted || true
    xdotool mouseup 1
    said() {
        grep -q '^dropped: ' "$work/dropped.txt"
    }
    wait_for 30 said || fail "the drag did not end"
    dropped=$(sed -n 's/^dropped: //p' "$work/dropped.txt")
    wait "$also_running"
    also_running=
}
