#!/bin/bash
# Makes the Debian package from a build folder's install tree into OUT and
# prints its path. The build must be up to date: CPack installs, it does not
# build. Ends with 77 when a tool CPack needs for it is missing.
#
#   make-deb.sh CPACK BUILD_FOLDER OUT
set -uo pipefail

cpack=$1
build=$2
out=$3

for tool in dpkg-deb dpkg-shlibdeps file; do
    if ! command -v "$tool" > /dev/null; then
        echo "skipped: $tool is missing (Debian: dpkg, dpkg-dev, file)" >&2
        exit 77
    fi
done
rm -rf "$out"
mkdir -p "$out"
if ! "$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$out" > "$out/cpack.log" 2>&1; then
    cat "$out/cpack.log" >&2
    echo "FAIL: cpack could not make the package" >&2
    exit 1
fi
debs=("$out"/quiltmark_*.deb)
if [[ ${#debs[@]} != 1 || ! -f ${debs[0]} ]]; then
    cat "$out/cpack.log" >&2
    echo "FAIL: cpack made no quiltmark_*.deb in $out" >&2
    exit 1
fi
echo "${debs[0]}"
