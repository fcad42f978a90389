#!/bin/bash
# Runs a validator and fails on any error or warning it reports; a missing
# validator skips the test (status 77) with the Debian package to install.
#
#   validate.sh DEBIAN_PACKAGE TOOL [ARGUMENTS...]
set -uo pipefail

package=$1
tool=$2
shift 2
if ! command -v "$tool" > /dev/null; then
    echo "skipped: $tool is missing (Debian: $package)"
    exit 77
fi
output=$("$tool" "$@" 2>&1)
status=$?
[[ -n $output ]] && echo "$output"
# desktop-file-validate reports warnings but ends with 0.
if ((status != 0)) || grep -qi 'warning' <<< "$output"; then
    echo "FAIL: $tool reported the problems above"
    exit 1
fi
echo "PASS: $tool $*"
