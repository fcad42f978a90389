#!/usr/bin/env bash
# Installs the Debian packages Quiltmark needs to build, test and run, when
# they are missing. Usage: scripts/setup.sh [extra-package ...]
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev libgl-dev            # Qt 6 Widgets, Xml; jpeg and gif readers come with it
  libgtest-dev libgmock-dev         # unit and GUI tests
  fonts-comfortaa                   # the display font of the headings
  fonts-liberation2                 # the choosers' dialog text
  xvfb xauth xdotool imagemagick x11-utils   # the real-window test and screenshots
  g++-mingw-w64-i686 wine wine32:i386        # quiltmark.dll, and its test under Wine
  clang libclang-rt-14-dev                   # the fuzz targets (libFuzzer)
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all needed packages are installed"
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
