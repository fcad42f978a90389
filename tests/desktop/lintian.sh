#!/bin/bash
# Lintian on the Debian package: fails on any error, shows the rest.
#
#   lintian.sh CPACK BUILD_FOLDER WORK_FOLDER
set -uo pipefail

here=$(dirname "$0")
if ! command -v lintian > /dev/null; then
    echo "skipped: lintian is missing (Debian: lintian)"
    exit 77
fi
deb=$("$here/make-deb.sh" "$1" "$2" "$3/package") || exit $?
echo "lintian $(basename "$deb")"
lintian --fail-on error --display-info "$deb"
status=$?
((status == 0)) || { echo "FAIL: lintian reported errors"; exit 1; }
echo "PASS: no lintian errors"
