#!/bin/bash
# quiltmark.exe, the Windows build, in a real window under Wine, in a Wine
# prefix of its own on an X server of its own:
# - its start frame is the Linux build's, pixel for pixel, but for the text
#   (the labels, the palette number and the name box, which Windows draws
#   with its own fonts);
# - a pattern named on its command line is shown as the converter renders it;
# - a BMP named on its command line goes through both choosers, and the
#   pattern is the converter's for that fitting and palette: the real
#   quiltmark.dll, through gdi32, draws into the picture boxes;
# - the close button asks about it first, and Save writes it through Wine's
#   Save dialog; opened again, it shows the same;
# - the installer, run silently, puts the files in place and sets the
#   registry keys, and its uninstaller, run silently, takes all of it away.
#
#   designer_under_wine.sh WINE WINESERVER WINDOWS_BUILD LINUX_DESIGNER CONVERTER WORK DATA
#
# WINDOWS_BUILD is the windows preset's build folder (bin/ and the
# installer). Screenshots are left in WORK. Every wait polls with a deadline.
set -uo pipefail

wine=$1
wineserver=$2
# The designer runs in its own folder: the others are made absolute.
windows=$(readlink -f "$3")
linux_program=$(readlink -f "$4")
converter=$(readlink -f "$5")
work=$(readlink -m "$6")
data=$(readlink -f "$7")
manager=
source "$(dirname "$0")/../smoke/helpers.sh"

if [[ ${8:-} != --on-display ]]; then
    need_tools Xvfb xdotool import convert compare od
    [[ -x $windows/bin/quiltmark.exe ]] || {
        echo "test skipped: no $windows/bin/quiltmark.exe (cmake --preset windows && cmake --build --preset windows)"
        exit 77
    }
    mkdir -p "$work"
    prefix=$(mktemp -d "${TMPDIR:-/tmp}/quiltmark-wine.XXXXXX")
    export WINEPREFIX=$prefix WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    cleanup() {
        "$wineserver" -k 2> /dev/null
        "$wineserver" -w 2> /dev/null
        local server=""
        [[ -f $prefix/wineserver ]] && server=$(cat "$prefix/wineserver")
        [[ $server == wine-* && -d /tmp/$server ]] && rm -rf "/tmp/$server"
        rm -rf "$prefix"
    }
    trap cleanup EXIT
    # The prefix is made, and its first programs gone, before the designer
    # starts: a program started meanwhile shows no window.
    (unset DISPLAY && "$wine" wineboot --init > /dev/null 2>&1 && "$wineserver" -w) ||
        fail "wine could not make a prefix"
    on_own_display "$0" "$@" --on-display
    exit $?
fi

width=528
height=425
# Without a window manager Wine draws a window's frame itself, inside its X
# window: the place of a client area of $2 x $3 pixels in X window $1, in
# $left and $top.
client_of() {
    eval "$(xdotool getwindowgeometry --shell "$1")"
    left=$(((WIDTH - $2) / 2))
    top=$((HEIGHT - $3 - left))
}
# A Windows path for a file of this machine (Wine's drive Z: is /).
windows_path() {
    local path
    path=$(readlink -f "$1")
    echo "Z:${path//\//\\}"
}

files=$work/files
rm -rf "$files"
mkdir -p "$files"
cp "$data/patterns/heart.qmp" "$files/"
convert -seed 3 -size 120x90 plasma:orange-navy "$files/photo.bmp" || fail "could not make the photo"
"$converter" --render "$files/heart.qmp" -o "$files/heart.png" --force ||
    fail "the converter could not render heart.qmp"

# The preview (picPreview at 38, 46; 32 x 32 pixels) is picture $1.
preview_is() {
    shoot current && [[ $(compare -metric AE "$work/current.png[32x32+38+46]" "$1" null: 2>&1) == 0 ]]
}

# ---- The start frame ---------------------------------------------------------

# The text's places, blacked out in both frames: the name box, lblFile,
# lblTools and the palette number.
text_masked() {
    convert "$work/$1.png" -fill black -draw "rectangle 160,14 410,36" \
        -draw "rectangle 2,80 48,108" -draw "rectangle 2,182 62,210" \
        -draw "rectangle 470,16 496,42" "$work/$1-masked.png"
}
program=$linux_program
start_designer
shoot linux_start
close_designer
# Wine's own notes (about the drives the Save dialog looks at) go to a log.
quiet_wine() {
    "$wine" "$@" 2>> "$work/wine.log"
}
program=quiet_wine
cd "$windows/bin" || fail "no $windows/bin"
start_designer quiltmark.exe
shoot windows_start
text_masked linux_start && text_masked windows_start || fail "could not mask the text"
differing=$(compare -metric AE "$work/linux_start-masked.png" "$work/windows_start-masked.png" \
    "$work/start-difference.png" 2>&1)
[[ $differing == 0 ]] || fail "the start frame differs from the Linux build's outside the text in $differing pixels"
echo "the start frame is the Linux build's, but for the text"
close_designer

# ---- A pattern named on the command line -------------------------------------

start_designer quiltmark.exe "$(windows_path "$files/heart.qmp")"
wait_for 30 preview_is "$files/heart.png" || fail "heart.qmp is not shown as the converter renders it"
echo "heart.qmp named on the command line is shown"
close_designer

# ---- A BMP through both choosers, saved, opened again ------------------------

start_designer quiltmark.exe "$(windows_path "$files/photo.bmp")"
wait_for 30 find_titled 'Choose Image to Use' || fail "the fitting chooser did not appear"
# picStretch, at 2115, 780 twips: (141, 52), 32 x 32 pixels.
client_of "$found" 390 111
xdotool mousemove --window "$found" $((left + 157)) $((top + 68)) click 1
wait_for 30 find_titled 'Choose Palette' || fail "the palette chooser did not appear"
chooser=$found
import -window root "$work/palette_chooser.png" 2> /dev/null
# The framed box: light green just left of and above it. Box k lies at
# (16 + 40 (k mod 8), 38 or 98), 32 x 32 pixels.
framed() {
    local k x y beside above
    client_of "$chooser" 344 185
    import -window root "$work/screen.png" 2> /dev/null &&
        convert "$work/screen.png" -crop "344x185+$((X + left))+$((Y + top))" +repage -depth 8 \
            "rgb:$work/chooser.rgb" ||
        return 1
    for k in $(seq 0 15); do
        x=$((16 + 40 * (k % 8)))
        y=$((k < 8 ? 38 : 98))
        beside=$(od -An -tu1 -j $((((y + 16) * 344 + x - 2) * 3)) -N3 "$work/chooser.rgb" | xargs)
        above=$(od -An -tu1 -j $((((y - 2) * 344 + x + 16) * 3)) -N3 "$work/chooser.rgb" | xargs)
        if [[ $beside == "128 255 128" && $above == "128 255 128" ]]; then
            best=$((k + 1))
            best_x=$((left + x + 16))
            best_y=$((top + y + 16))
            return 0
        fi
    done
    return 1
}
wait_for 30 framed || fail "no palette is framed in the palette chooser"
xdotool mousemove --window "$chooser" "$best_x" "$best_y" click 1
wait_for 30 eval '! find_titled "Choose Palette"' || fail "the palette chooser did not close"
# What the converter's library mode makes of the stretched fitting.
"$converter" "$files/photo.bmp" --fit stretched --match library --palette "$best" \
    -o "$files/converted" --force -q &&
    "$converter" --render "$files/converted/photo.qmp" -o "$files/photo.png" --force ||
    fail "the converter failed on the photo"
wait_for 30 preview_is "$files/photo.png" ||
    fail "the imported pattern is not the converter's with palette $best"
echo "photo.bmp imported through both choosers with palette $best, as the converter makes it"

# The close button asks about the imported pattern first: Save, then a full
# name in Wine's Save dialog; the program ends once it is written.
xdotool mousemove --window "$win" 16 16 click 1
answer_box s
wait_for 30 find_titled 'Save As' || fail "the Save dialog did not appear"
xdotool windowfocus --sync "$found"
xdotool type --delay 5 "$(windows_path "$files")\\saved.qmp"
xdotool key Return
designer_ends
[[ -s $files/saved.qmp ]] || fail "Save did not write saved.qmp"
[[ -z $(find "$files" -name '.qm*') ]] || fail "a temporary file is left beside saved.qmp"
echo "the close button asked about the imported pattern, which was saved as saved.qmp"

start_designer quiltmark.exe "$(windows_path "$files/saved.qmp")"
wait_for 30 preview_is "$files/photo.png" || fail "saved.qmp, opened again, shows another pattern"
echo "saved.qmp opened again shows the imported pattern"
close_designer

# ---- The installer -----------------------------------------------------------

setup=$(ls "$windows"/quiltmark-*-setup.exe 2> /dev/null | head -n1)
[[ -n $setup ]] || fail "no installer in $windows"
"$wine" "$setup" /S || fail "the installer failed"
"$wineserver" -w
installed=$(find "$WINEPREFIX/drive_c/users" -path '*/AppData/Local/Programs/Quiltmark' -type d | head -n1)
[[ -n $installed ]] || fail "the installer made no folder in AppData/Local/Programs"
for file in quiltmark.exe quiltmark.dll palettes.dat Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll Qt6Xml.dll Qt6PrintSupport.dll \
    platforms/qwindows.dll styles/qwindowsvistastyle.dll libstdc++-6.dll libgcc_s_dw2-1.dll \
    libwinpthread-1.dll uninstall.exe; do
    [[ -f $installed/$file ]] || fail "the installer did not put $file in place"
done
[[ -n $(find "$WINEPREFIX/drive_c/users" -name Quiltmark.lnk) ]] || fail "no Start-menu entry"
value() {
    "$wine" reg query "$1" /ve 2> /dev/null | tr -d '\r' | sed -n 's/.*REG_SZ[[:space:]]*//p'
}
[[ $(value 'HKCU\Software\Classes\.qmp') == Quiltmark.Pattern ]] || fail ".qmp is not registered"
open=$(value 'HKCU\Software\Classes\Quiltmark.Pattern\shell\open\command')
[[ $open == '"C:\users\'*'\AppData\Local\Programs\Quiltmark\quiltmark.exe" "%1"' ]] ||
    fail "the open verb is $open"
[[ $(value 'HKCU\Software\Classes\Quiltmark.Pattern\DefaultIcon') == *'\quiltmark.exe,0' ]] ||
    fail "the file type has no icon"
"$wine" reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quiltmark' > /dev/null 2>&1 ||
    fail "the uninstaller is not registered"
echo "the installer put the files, the Start-menu entry and the file type in place"

# The uninstaller copies itself aside and goes on there: its end is the
# folder's going.
"$wine" "$installed/uninstall.exe" /S || fail "the uninstaller failed"
wait_for 60 eval '[[ ! -e $installed ]]' || fail "the uninstaller left $installed"
"$wineserver" -w
for key in '.qmp' 'Quiltmark.Pattern'; do
    ! "$wine" reg query "HKCU\\Software\\Classes\\$key" > /dev/null 2>&1 || fail "the uninstaller left $key"
done
! "$wine" reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quiltmark' > /dev/null 2>&1 ||
    fail "the uninstaller left its own key"
[[ -z $(find "$WINEPREFIX/drive_c/users" -name Quiltmark.lnk) ]] || fail "the uninstaller left the Start-menu entry"
echo "the uninstaller took all of it away"
echo "PASS"
