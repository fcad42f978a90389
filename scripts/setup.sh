#!/usr/bin/env bash
# Installs the Debian packages that a task needs, when they are missing.
# Usage: scripts/setup.sh [GROUP ...]
#   build  build and run the programs (scripts/run.sh)
#   test   build and run every test (scripts/test.sh, with fuzz)
#   bench  build and run the benchmarks (scripts/bench.sh); also the npm
#          package image-q, into bench/quality/node/ (its package-lock.json)
#   fuzz   build and run the fuzz targets (scripts/fuzz.sh)
#   package  make the Debian package (README: "Desktop integration")
#   windows  the designer for Windows: MinGW-w64, Wine, NSIS, and Qt,
#            libjpeg-turbo, libpng and libtiff cross-built from Debian's
#            sources into ~/.cache/quiltmark (scripts/mingw-deps.sh)
# Every group brings build with it; no group at all means every group but
# windows.
set -euo pipefail

all=(build test bench fuzz package)

# The one list of the packages, by group.
build=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev libgl-dev                 # Qt 6 Widgets, Xml; jpeg and gif readers come with it
  libxcb1-dev                            # the window-manager hint that Qt does not send
  libturbojpeg0-dev libjpeg62-turbo-dev  # the converter's and the decoder's JPEG library
  libpng-dev                             # the PNG decoder
  libtiff-dev                            # libtiff's messages, kept from standard error
  libfontconfig-dev                      # the designer starts fontconfig early, on a thread
  fonts-comfortaa                        # the display font of the headings
  fonts-liberation2                      # the choosers' dialog text
  qt6-svg-dev                            # the chart as SVG
  fonts-dejavu-core                      # the chart's codes and numbers
)
test=(
  libgtest-dev libgmock-dev                  # unit and GUI tests
  clang-format                               # the format check
  python3                                    # the levels check
  xvfb xauth xdotool imagemagick x11-utils   # the real-window test and screenshots
  openbox                                    # the real-window test under a window manager
  fontconfig                                 # fc-list: the art test looks for Comfortaa
  g++-mingw-w64-i686 wine wine32:i386        # quiltmark.dll, and its test under Wine
  desktop-file-utils appstream shared-mime-info   # the desktop entry's validators
  lintian dpkg-dev fakeroot file             # the package check
  xdg-utils libfile-mimeinfo-perl            # xdg-mime: the package's file type
  qt6-image-formats-plugins                  # WebP and TIFF, read where Qt has their plugins
  poppler-utils                              # pdftotext: the text of a chart's PDF
)
bench=(
  libbenchmark-dev
  xvfb xauth                                 # start-up is measured on an X server
  python3-skimage mate-backgrounds           # the quality corpus and the converter's photos
  imagemagick time                           # the converter against ImageMagick, peak memory
  libjpeg-turbo-progs                        # djpeg: the converter's decode floor
  nodejs npm                                 # image-q, the quality benchmark's other anchor
)
fuzz=(
  clang libclang-rt-14-dev                   # the fuzz targets (libFuzzer)
)
package=(
  dpkg-dev file                              # CPack's DEB: dpkg-shlibdeps, and file for it
)
windows=(
  g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix   # one libstdc++ for Qt and the designer
  libz-mingw-w64-dev                         # zlib for the cross-built libpng and libtiff
  dpkg-dev                                   # dpkg-source: unpacks and checks the sources
  qt6-base-dev qt6-base-dev-tools            # the host's Qt: moc, rcc, uic for the cross build
  wine wine32:i386 xvfb xauth imagemagick    # quiltmark.exe under Wine, screenshots
  nsis                                       # makensis: the installer
)

[ $# -gt 0 ] || set -- "${all[@]}"
packages=("${build[@]}")
for group in "$@"; do
  case $group in
    build) ;;
    test) packages+=("${test[@]}") ;;
    bench) packages+=("${bench[@]}") ;;
    fuzz) packages+=("${fuzz[@]}") ;;
    package) packages+=("${package[@]}") ;;
    windows) packages+=("${windows[@]}") ;;
    *) echo "setup: no group '$group'; the groups are: ${all[*]}" >&2; exit 2 ;;
  esac
done

declare -A seen=()
missing=()
for p in "${packages[@]}"; do
  [ -z "${seen[$p]:-}" ] || continue
  seen[$p]=1
  # A nodejs that brings npm itself conflicts with Debian's npm.
  [ "$p" = npm ] && command -v npm >/dev/null && continue
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# The Windows group's cross-built libraries come after its packages.
windows_deps() {
  for group in "$@"; do
    [ "$group" != windows ] || exec "$(dirname "$0")/mingw-deps.sh"
  done
}

# The npm packages of the bench group, as bench/quality/node/package-lock.json
# pins them, into that folder alone.
npm_packages() {
  local folder
  folder="$(cd "$(dirname "$0")/.." && pwd)/bench/quality/node"
  [ -d "$folder/node_modules/image-q" ] && return 0
  echo "setup: installing the npm packages of $folder"
  (cd "$folder" && npm ci --no-audit --no-fund --loglevel=error) \
    || { echo "setup: npm ci failed in $folder" >&2; exit 1; }
}
needs_npm() {
  local group
  for group in "$@"; do [ "$group" = bench ] && return 0; done
  return 1
}

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all packages for $* are installed"
  if needs_npm "$@"; then npm_packages; fi
  windows_deps "$@"
  exit 0
fi

echo "setup: installing ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "setup: need root or sudo to install ${missing[*]}" >&2; exit 1; }
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
# 32-bit packages (wine32:i386) need the i386 architecture before the update.
if printf '%s\n' "${missing[@]}" | grep -q ':i386$' \
  && ! dpkg --print-foreign-architectures | grep -qx i386; then
  echo "setup: adding the i386 architecture"
  "${sudo[@]}" dpkg --add-architecture i386 \
    || { echo "setup: could not add the i386 architecture" >&2; exit 1; }
fi
"${sudo[@]}" apt-get update -q || { echo "setup: apt-get update failed" >&2; exit 1; }
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" \
  || { echo "setup: could not install ${missing[*]}" >&2; exit 1; }
if needs_npm "$@"; then npm_packages; fi
windows_deps "$@"
