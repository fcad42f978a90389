#!/usr/bin/env bash
# Fetches Debian's sources of Qt base, libjpeg-turbo, libpng and libtiff
# and cross-builds them for 32-bit Windows (i686-w64-mingw32, the
# posix-thread compilers), once per machine, into a cache folder outside the
# clone, one folder per library named by its upstream version:
#   ~/.cache/quiltmark/mingw-qt-6.4.2, mingw-libjpeg-turbo-2.1.5, ...
# A folder with its stamp file (written last) is reused as it is.
#
# The sources come by package name from the same Debian archive as the
# machine's own packages (the newest revision there), through a private apt
# configuration (its own sources list with deb-src entries, its own lists
# and cache), so the machine's apt sources stay as they are. apt checks each
# file against the archive's signed index, and dpkg-source checks them again
# against the .dsc.
#
# Usage: scripts/mingw-deps.sh        (scripts/setup.sh windows calls it)
#   QUILTMARK_CACHE  the cache folder (~/.cache/quiltmark)
set -euo pipefail
cd "$(dirname "$0")/.."

triplet=i686-w64-mingw32
cache=${QUILTMARK_CACHE:-$HOME/.cache/quiltmark}
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -le 8 ] || jobs=8
toolchain=$PWD/cmake/mingw-w64-i686-posix.cmake
stamp=.quiltmark-built

# Source package, upstream version, the cache folder's name. Qt's version
# must be the host's (the build's tools come from it).
libraries=(
  "libjpeg-turbo 2.1.5 mingw-libjpeg-turbo-2.1.5"
  "libpng1.6 1.6.39 mingw-libpng-1.6.39"
  "tiff 4.5.0 mingw-libtiff-4.5.0"
  "qt6-base 6.4.2 mingw-qt-6.4.2"
)

say() { echo "mingw-deps: $*"; }
die() { echo "mingw-deps: $*" >&2; exit 1; }
# A source that cannot be had from the archive: status 3, which
# scripts/test.sh takes as "no Windows build on this machine".
unavailable() { echo "mingw-deps: $*" >&2; exit 3; }

# Each library's stamp names its source package.
built() { [ -e "$cache/$3/$stamp-$1" ]; }

all_built=1
for entry in "${libraries[@]}"; do
  # shellcheck disable=SC2086 # three words
  built $entry || all_built=
done
if [ -n "$all_built" ]; then
  say "reusing the cross-built libraries in $cache"
  exit 0
fi

for tool in $triplet-gcc-posix $triplet-g++-posix dpkg-source cmake ninja; do
  command -v "$tool" >/dev/null || die "$tool is missing (scripts/setup.sh windows installs it)"
done
[ -d /usr/lib/x86_64-linux-gnu/cmake/Qt6 ] ||
  die "the host's Qt 6 is missing (scripts/setup.sh windows installs qt6-base-dev)"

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
fetch() { # PACKAGE VERSION: downloads into $cache/src/PACKAGE, sets $dsc
  local name=$1 version=$2 folder=$cache/src/$1
  dsc=$(ls "$folder"/*.dsc 2>/dev/null | head -n1 || true)
  [ -n "$dsc" ] && [ -e "$folder/.fetched" ] && return 0
  if [ -z "$lists_read" ]; then
    say "reading the archive's list of sources (private apt configuration in $apt_dir)"
    apt-get "${apt_options[@]}" -q update || unavailable "apt-get update of the source lists failed"
    lists_read=1
  fi
  say "fetching the source package $name"
  rm -rf "$folder"
  mkdir -p "$folder"
  (cd "$folder" && apt-get "${apt_options[@]}" -q source --download-only "$name") ||
    unavailable "the source package $name is not in this machine's Debian archive (is there a deb-src for it?)"
  dsc=$(ls "$folder"/*.dsc 2>/dev/null | head -n1 || true)
  [ -n "$dsc" ] || unavailable "apt fetched $name but left no .dsc"
  # The archive's revision may move on; the upstream version may not.
  local got
  got=$(sed -n 's/^Version: \([0-9]*:\)\{0,1\}\([^-+]*\).*/\2/p' "$dsc" | head -n1)
  [ "$got" = "$version" ] || unavailable "the archive has $name $got, not $version"
  touch "$folder/.fetched"
}

build_dir=$cache/build
mkdir -p "$build_dir"

unpack() { # DSC DIR: dpkg-source checks each file's size and checksums against the .dsc
  rm -rf "$2"
  say "unpacking $(basename "$1") (checking its checksums)"
  dpkg-source -x "$1" "$2" >/dev/null 2>&1 || die "dpkg-source could not unpack $1"
  # It leaves a copy of the upstream tarball beside the folder.
  rm -f "$(dirname "$2")"/*.orig.tar.*
}

# Configures, builds and installs a CMake project: NAME SOURCE PREFIX ARGS...
cmake_build() {
  local name=$1 src=$2 prefix=$3 log=$build_dir/$1.log
  shift 3
  cmake -S "$src" -B "$build_dir/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" "$@" >"$log" 2>&1 ||
    die "configuring $name failed (see $log)"
  say "building $name (log: $log)"
  cmake --build "$build_dir/$name" -j "$jobs" >>"$log" 2>&1 || die "building $name failed (see $log)"
  cmake --install "$build_dir/$name" >>"$log" 2>&1 || die "installing $name failed (see $log)"
  rm -rf "$build_dir/$name"
}

zlib=(-DZLIB_LIBRARY=/usr/$triplet/lib/libz.a -DZLIB_INCLUDE_DIR=/usr/$triplet/include)
cross=(-DCMAKE_TOOLCHAIN_FILE="$toolchain")

for entry in "${libraries[@]}"; do
  read -r name version folder <<<"$entry"
  prefix=$cache/$folder
  if built "$name" "$version" "$folder"; then
    say "reusing $name $version in $prefix"
    continue
  fi
  fetch "$name" "$version"
  src=$build_dir/$name-src
  unpack "$dsc" "$src"
  say "cross-building $name $version into $prefix"
  case $name in
    libjpeg-turbo)
      rm -rf "$prefix"
      cmake_build "$name" "$src" "$prefix" "${cross[@]}" \
        -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=ON
      ;;
    libpng1.6)
      rm -rf "$prefix"
      cmake_build "$name" "$src" "$prefix" "${cross[@]}" "${zlib[@]}" \
        -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
      ;;
    tiff)
      # Its messages are all the program wants of it: no codecs beyond zlib.
      rm -rf "$prefix"
      cmake_build "$name" "$src" "$prefix" "${cross[@]}" "${zlib[@]}" -DBUILD_SHARED_LIBS=OFF \
        -Djpeg=OFF -Djbig=OFF -Dlerc=OFF -Dlzma=OFF -Dwebp=OFF -Dzstd=OFF -Dlibdeflate=OFF \
        -Dpixarlog=OFF -Dcxx=OFF -Dtiff-tools=OFF -Dtiff-tests=OFF -Dtiff-contrib=OFF \
        -Dtiff-docs=OFF
      ;;
    qt6-base)
      rm -rf "$prefix"
      # Debian's +dfsg source has no tablet header: tablet events are left
      # out. Qt's own zlib, libpng, libjpeg, freetype, harfbuzz and pcre.
      mkdir -p "$build_dir/qt"
      log=$build_dir/qt.log
      (cd "$build_dir/qt" && "$src/configure" -prefix "$prefix" -xplatform win32-g++ \
        -qt-host-path /usr -release -opengl no -nomake examples -nomake tests \
        -no-dbus -no-icu -qt-zlib -qt-libpng -qt-libjpeg -qt-freetype -qt-harfbuzz -qt-pcre \
        -no-feature-sql -no-feature-network -- \
        -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DFEATURE_tabletevent=OFF "${cross[@]}") >"$log" 2>&1 ||
        die "configuring Qt failed (see $log)"
      say "building Qt (log: $log)"
      cmake --build "$build_dir/qt" -j "$jobs" >>"$log" 2>&1 || die "building Qt failed (see $log)"
      cmake --install "$build_dir/qt" >>"$log" 2>&1 || die "installing Qt failed (see $log)"
      rm -rf "$build_dir/qt"
      ;;
  esac
  rm -rf "$src"
  touch "$prefix/$stamp-$name"
done
say "ready: the cross-built libraries are in $cache"
