#!/usr/bin/env bash
# Fetches Debian's sources of Qt base, libjpeg-turbo and libspng and
# cross-builds them for 32-bit Windows (i686-w64-mingw32, the posix-thread
# compilers), once per machine, into a cache folder outside the clone:
#   ~/.cache/quiltmark/mingw-qt-6.4.2, mingw-libjpeg-turbo-2.1.5, mingw-libspng-0.7.3
# A prefix with its stamp file (written last) is reused as it is.
#
# The sources come by package name from the same Debian archive as the
# machine's own packages, through a private apt configuration (its own
# sources list with deb-src entries, its own lists and cache), so the
# machine's apt sources stay as they are. apt checks each file against the
# signed index, and dpkg-source checks them again against the .dsc.
#
# Usage: scripts/mingw-deps.sh        (scripts/setup.sh windows calls it)
set -euo pipefail
cd "$(dirname "$0")/.."

triplet=i686-w64-mingw32
cache=${QUILTMARK_CACHE:-$HOME/.cache/quiltmark}
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -le 8 ] || jobs=8
toolchain=$PWD/cmake/mingw-w64-i686-posix.cmake

# The versions built, by source package; the prefix's name carries the
# upstream version.
qt_version=6.4.2
qt_source=qt6-base=6.4.2+dfsg-10
jpeg_version=2.1.5
jpeg_source=libjpeg-turbo=1:2.1.5-2
spng_version=0.7.3
spng_source=libspng=0.7.3-3

say() { echo "mingw-deps: $*"; }
die() { echo "mingw-deps: $*" >&2; exit 1; }

qt_prefix=$cache/mingw-qt-$qt_version
jpeg_prefix=$cache/mingw-libjpeg-turbo-$jpeg_version
spng_prefix=$cache/mingw-libspng-$spng_version
stamp=.quiltmark-built

if [ -e "$qt_prefix/$stamp" ] && [ -e "$jpeg_prefix/$stamp" ] && [ -e "$spng_prefix/$stamp" ]; then
  say "reusing $qt_prefix, $jpeg_prefix and $spng_prefix"
  exit 0
fi

for tool in $triplet-gcc-posix $triplet-g++-posix dpkg-source cmake ninja; do
  command -v "$tool" >/dev/null || die "$tool is missing (scripts/setup.sh windows installs it)"
done
host_qt=/usr/lib/x86_64-linux-gnu/cmake/Qt6
[ -d "$host_qt" ] || die "the host's Qt 6 is missing (scripts/setup.sh windows installs qt6-base-dev)"

# The private apt configuration: a deb-src entry for each deb entry of the
# machine's own sources, in both of apt's formats.
apt_dir=$cache/apt
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/parts"
sources=$apt_dir/sources.list
: >"$sources"
rm -f "$apt_dir"/parts/*
if [ -f /etc/apt/sources.list ]; then
  sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list >>"$sources"
fi
for f in /etc/apt/sources.list.d/*.list; do
  [ -f "$f" ] && sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >>"$sources"
done
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] || continue
  sed 's/^Types:.*\bdeb\b.*$/Types: deb-src/' "$f" >"$apt_dir/parts/$(basename "$f")"
done
apt_options=(
  -o "Dir::Etc::sourcelist=$sources"
  -o "Dir::Etc::sourceparts=$apt_dir/parts"
  -o "Dir::State::Lists=$apt_dir/lists"
  -o "Dir::Cache=$apt_dir/cache"
  -o "Debug::NoLocking=1"
)

# apt's own download user cannot reach a cache folder under root's home.
[ "$(id -u)" -ne 0 ] || apt_options+=(-o "APT::Sandbox::User=root")

lists_read=
dsc=
fetch() { # SOURCE=VERSION: downloads into $cache/src, sets $dsc to the .dsc's path
  local spec=$1 name=${1%%=*} version=${1#*=}
  dsc=$cache/src/${name}_${version#*:}.dsc
  mkdir -p "$cache/src"
  [ ! -e "$dsc.ok" ] || return 0
  if [ -z "$lists_read" ]; then
    say "reading the archive's list of sources (private apt configuration in $apt_dir)"
    apt-get "${apt_options[@]}" -q update || die "apt-get update of the source lists failed"
    lists_read=1
  fi
  say "fetching the source package $spec"
  (cd "$cache/src" && apt-get "${apt_options[@]}" -q source --download-only "$spec") \
    || die "the source package $spec is not in this machine's Debian archive (is there a deb-src for it?)"
  [ -e "$dsc" ] || die "apt fetched $spec but $dsc is missing"
  touch "$dsc.ok"
}

unpack() { # DSC DIR: dpkg-source checks each file's size and checksums against the .dsc
  rm -rf "$2"
  say "unpacking $(basename "$1") (checking its checksums)"
  dpkg-source -x "$1" "$2" >/dev/null 2>&1 || die "dpkg-source could not unpack $1"
  # It leaves a copy of the upstream tarball beside the folder.
  rm -f "$(dirname "$2")"/*.orig.tar.*
}

build_dir=$cache/build
mkdir -p "$build_dir"

build_cmake_library() { # NAME PREFIX DSC CMAKE-ARGS...
  local name=$1 prefix=$2 dsc=$3
  shift 3
  [ -e "$prefix/$stamp" ] && { say "reusing $prefix"; return 0; }
  local src=$build_dir/$name-src
  unpack "$dsc" "$src"
  say "cross-building $name into $prefix"
  rm -rf "$prefix" "$build_dir/$name"
  cmake -S "$src" -B "$build_dir/$name" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" "$@" >"$build_dir/$name.log" 2>&1 \
    || die "configuring $name failed (see $build_dir/$name.log)"
  cmake --build "$build_dir/$name" -j "$jobs" >>"$build_dir/$name.log" 2>&1 \
    || die "building $name failed (see $build_dir/$name.log)"
  cmake --install "$build_dir/$name" >>"$build_dir/$name.log" 2>&1 \
    || die "installing $name failed (see $build_dir/$name.log)"
  rm -rf "$src" "$build_dir/$name"
  touch "$prefix/$stamp"
}

fetch "$jpeg_source"
build_cmake_library libjpeg-turbo "$jpeg_prefix" "$dsc" \
  -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=ON

# Its static library alone does not configure: both are built, the static
# one is linked. Its SIMD paths need more than the i686 baseline.
fetch "$spng_source"
build_cmake_library libspng "$spng_prefix" "$dsc" \
  -DSPNG_SHARED=ON -DSPNG_STATIC=ON -DBUILD_EXAMPLES=OFF -DENABLE_OPT=OFF \
  -DZLIB_LIBRARY=/usr/$triplet/lib/libz.a -DZLIB_INCLUDE_DIR=/usr/$triplet/include

if [ ! -e "$qt_prefix/$stamp" ]; then
  fetch "$qt_source"
  src=$build_dir/qt-src
  unpack "$dsc" "$src"
  say "cross-building Qt $qt_version (Core, Gui, Widgets, PrintSupport, Xml, Concurrent) into $qt_prefix"
  rm -rf "$qt_prefix" "$build_dir/qt"
  mkdir -p "$build_dir/qt"
  log=$build_dir/qt.log
  # Debian's +dfsg source has no tablet header: tablet events are left out.
  (cd "$build_dir/qt" && "$src/configure" -prefix "$qt_prefix" -xplatform win32-g++ \
    -qt-host-path /usr -release -opengl no -nomake examples -nomake tests \
    -no-dbus -no-icu -qt-zlib -qt-libpng -qt-libjpeg -qt-freetype -qt-harfbuzz -qt-pcre \
    -no-feature-sql -no-feature-network -- \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DFEATURE_tabletevent=OFF -DCMAKE_TOOLCHAIN_FILE="$toolchain") >"$log" 2>&1 \
    || die "configuring Qt failed (see $log)"
  say "building Qt (log: $log)"
  cmake --build "$build_dir/qt" -j "$jobs" >>"$log" 2>&1 || die "building Qt failed (see $log)"
  cmake --install "$build_dir/qt" >>"$log" 2>&1 || die "installing Qt failed (see $log)"
  rm -rf "$src" "$build_dir/qt"
  touch "$qt_prefix/$stamp"
fi
say "ready: $qt_prefix, $jpeg_prefix, $spng_prefix"
