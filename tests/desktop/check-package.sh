#!/bin/bash
# The Debian package: makes it from the build folder, checks its fields and
# its files, unpacks it into a scratch root (dpkg -x, no root needed) and runs
# the programs from there, through their links on the PATH: the designer with
# the real-window test, the converter as a file manager calls the thumbnailer.
# Also asks xdg-mime what a .qmp file is with the package's file type, and
# which program opens it and the pictures the menu entry names.
#
#   check-package.sh CPACK BUILD_FOLDER WORK_FOLDER VERSION HAS_CONVERTER SOURCE_FOLDER
#
# HAS_CONVERTER is 1 when the build has quiltmark-convert, which the package
# must then hold; with 0 the converter's checks are skipped.
set -uo pipefail

cpack=$1
build=$2
work=$3
version=$4
has_converter=$5
source=$6
here=$(dirname "$0")
data=$source/tests/data

fail() {
    echo "FAIL: $*"
    exit 1
}

deb=$("$here/make-deb.sh" "$cpack" "$build" "$work/package") || exit $?
echo "package $(basename "$deb")"

# ---- Fields ----------------------------------------------------------------

field() {
    dpkg-deb -f "$deb" "$1"
}
[[ $(field Package) == quiltmark ]] || fail "the package is named '$(field Package)'"
[[ $(field Version) == "$version" ]] || fail "the package's version is $(field Version), not $version"
depends=$(field Depends)
echo "Depends: $depends"
for library in libqt6core6 libqt6gui6 libqt6widgets6 libqt6svg6 fonts-dejavu-core; do
    grep -Eq "(^|, )$library( |,|$)" <<< "$depends" || fail "Depends does not name $library"
done

# ---- Files -----------------------------------------------------------------

listing=$(dpkg-deb -c "$deb") || fail "dpkg-deb cannot list the package"
paths=$(awk '{ print $6 }' <<< "$listing")
has() {
    grep -qx "./$1" <<< "$paths" || fail "the package has no /$1"
}
expected=(
    usr/bin/quiltmark
    usr/lib/quiltmark/quiltmark
    usr/lib/quiltmark/libquiltmark.so
    usr/lib/quiltmark/libqmgdi.so
    usr/lib/quiltmark/palettes.dat
    usr/share/applications/quiltmark.desktop
    usr/share/mime/packages/quiltmark.xml
    usr/share/thumbnailers/quiltmark.thumbnailer
    usr/share/icons/hicolor/256x256/apps/quiltmark.png
    usr/share/icons/hicolor/256x256/mimetypes/application-x-quiltmark-pattern.png
    usr/share/man/man1/quiltmark.1.gz
    usr/share/doc/quiltmark/copyright
    usr/share/doc/quiltmark/changelog.gz
)
if ((has_converter)); then
    expected+=(usr/bin/quiltmark-convert usr/lib/quiltmark/quiltmark-convert
        usr/share/man/man1/quiltmark-convert.1.gz)
fi
for path in "${expected[@]}"; do has "$path"; done
grep -Eqx '\./usr/share/metainfo/[^/]+\.metainfo\.xml' <<< "$paths" || fail "the package has no metainfo"
outside=$(grep -v '^\./usr/' <<< "$paths" | grep -vx '\./')
[[ -z $outside ]] || fail "the package puts files outside /usr: $outside"
echo "all ${#expected[@]} files and the metainfo are in it"

# ---- Unpacked --------------------------------------------------------------

root=$work/root
rm -rf "$root"
dpkg -x "$deb" "$root" || fail "dpkg -x could not unpack the package"
[[ -x $root/usr/bin/quiltmark ]] || fail "/usr/bin/quiltmark does not lead to a program"
shown=$(env -u DISPLAY "$root/usr/bin/quiltmark" --version) || fail "quiltmark --version failed"
[[ $shown == "quiltmark $version" ]] || fail "quiltmark --version says '$shown', not $version"

# The file type, as the package's triggers would register it.
if ! command -v update-mime-database > /dev/null || ! command -v xdg-mime > /dev/null; then
    echo "file type check skipped: update-mime-database or xdg-mime is missing (Debian: shared-mime-info, xdg-utils)"
elif ! command -v mimetype > /dev/null; then
    echo "file type check skipped: outside a desktop session xdg-mime needs mimetype (Debian: libfile-mimeinfo-perl)"
else
    dirs=$root/usr/share:/usr/share
    XDG_DATA_DIRS=$dirs update-mime-database "$root/usr/share/mime" || fail "update-mime-database refused the file type"
    cp "$data/patterns/heart.qmp" "$work/x.qmp"
    # Outside a desktop session, so that xdg-mime asks shared-mime-info.
    type=$(cd "$work" && env -u XDG_CURRENT_DESKTOP -u KDE_FULL_SESSION -u GNOME_DESKTOP_SESSION_ID \
        -u DESKTOP_SESSION XDG_DATA_DIRS="$dirs" xdg-mime query filetype x.qmp)
    [[ $type == application/x-quiltmark-pattern ]] || fail "xdg-mime says x.qmp is '$type'"
    echo "xdg-mime: x.qmp is $type"
    # The XML form is told by its first bytes without the ending too.
    cp "$data/patterns/heart.qmp" "$work/pattern-without-ending"
    type=$(cd "$work" && env -u XDG_CURRENT_DESKTOP -u KDE_FULL_SESSION -u GNOME_DESKTOP_SESSION_ID \
        -u DESKTOP_SESSION XDG_DATA_DIRS="$dirs" xdg-mime query filetype pattern-without-ending)
    [[ $type == application/x-quiltmark-pattern ]] ||
        fail "xdg-mime says an XML pattern without the .qmp ending is '$type'"
    echo "xdg-mime: an XML pattern without its ending is $type"
fi

# The default program of each type the menu entry names, as the trigger of
# desktop-file-utils caches them, with no user's or system's choices in the
# way: only the package's entry is there to be found.
if ! command -v update-desktop-database > /dev/null || ! command -v xdg-mime > /dev/null; then
    echo "default program check skipped: update-desktop-database or xdg-mime is missing (Debian: desktop-file-utils, xdg-utils)"
else
    applications=$root/usr/share/applications
    update-desktop-database "$applications" || fail "update-desktop-database refused the menu entry"
    nothing=$work/no-settings
    mkdir -p "$nothing"
    types=$(sed -n 's/^MimeType=//p' "$applications/quiltmark.desktop" | tr ';' ' ')
    grep -qw application/x-quiltmark-pattern <<< "$types" || fail "the menu entry does not name the pattern file type"
    for type in $types; do
        default=$(env -u XDG_CURRENT_DESKTOP -u KDE_FULL_SESSION -u GNOME_DESKTOP_SESSION_ID \
            -u DESKTOP_SESSION XDG_DATA_DIRS="$root/usr/share" XDG_DATA_HOME="$nothing" \
            XDG_CONFIG_HOME="$nothing" XDG_CONFIG_DIRS="$nothing" xdg-mime query default "$type")
        [[ $default == quiltmark.desktop ]] || fail "xdg-mime names '$default' as the default program of $type"
    done
    echo "xdg-mime: quiltmark.desktop opens" $types
fi

# The designer through its link, on a real X server.
"$source/tests/smoke/main_window.sh" "$root/usr/bin/quiltmark" "$work/smoke" "$data"
case $? in
0) echo "the designer runs from /usr/bin/quiltmark" ;;
77) echo "designer check skipped: the real-window test's tools are missing" ;;
*) fail "the designer does not run from /usr/bin/quiltmark" ;;
esac

if ((!has_converter)); then
    echo "converter checks skipped: quiltmark-convert is not in the package yet"
    echo "PASS"
    exit 0
fi

# ---- The converter ---------------------------------------------------------

export QT_QPA_PLATFORM=offscreen
convert=$root/usr/bin/quiltmark-convert
shown=$("$convert" --version) || fail "quiltmark-convert --version failed"
grep -qw -- "$version" <<< "$shown" || fail "quiltmark-convert --version says '$shown', not $version"

is_png() {
    [[ -s $1 && $(od -An -tx1 -N8 "$1" | tr -d ' \n') == 89504e470d0a1a0a ]]
}
# Width and height from the PNG's header.
png_size() {
    echo $((0x$(od -An -tx1 -j16 -N4 "$1" | tr -d ' \n'))) $((0x$(od -An -tx1 -j20 -N4 "$1" | tr -d ' \n')))
}

rm -f "$work/heart.png" "$work/heart-build.png" "$work/thumbnail.png"
"$convert" --render "$data/patterns/heart.qmp" -o "$work/heart.png" ||
    fail "quiltmark-convert --render failed from the package"
is_png "$work/heart.png" || fail "quiltmark-convert --render wrote no PNG"
"$build/bin/quiltmark-convert" --render "$data/patterns/heart.qmp" -o "$work/heart-build.png" ||
    fail "the build's quiltmark-convert --render failed"
cmp -s "$work/heart.png" "$work/heart-build.png" ||
    fail "the package's rendering differs from the build's"
echo "quiltmark-convert --render works from the package"

# The thumbnailer as a file manager runs it: TryExec and Exec on the PATH,
# %s the size, %i the input file, %o the output file.
entry=$root/usr/share/thumbnailers/quiltmark.thumbnailer
key() {
    sed -n "s/^$1=//p" "$entry"
}
export PATH=$root/usr/bin:$PATH
command -v "$(key TryExec)" > /dev/null || fail "the thumbnailer's TryExec '$(key TryExec)' is not on the PATH"
read -ra exec <<< "$(key Exec)"
for i in "${!exec[@]}"; do
    case ${exec[i]} in
    %s) exec[i]=128 ;;
    %i) exec[i]=$data/patterns/heart.qmp ;;
    %o) exec[i]=$work/thumbnail.png ;;
    esac
done
rm -f "$work/thumbnail.png"
"${exec[@]}" || fail "the thumbnailer failed: ${exec[*]}"
is_png "$work/thumbnail.png" || fail "the thumbnailer wrote no PNG"
read -r w h <<< "$(png_size "$work/thumbnail.png")"
((w > 0 && h > 0 && w <= 128 && h <= 128)) || fail "the 128 thumbnail is $w x $h"
echo "the thumbnailer writes a $w x $h PNG"
echo "PASS"
