#!/usr/bin/env bash
# Sets up, checks the format of every C and C++ file and its includes
# against levels.txt, cross-builds the designer for Windows with its
# installer, builds and runs every test twice:
# a normal build (with the Windows build's tests under Wine), and one with
# AddressSanitizer and UndefinedBehaviorSanitizer, where any report fails;
# then runs each fuzz target for a minute, where a crash fails.
set -euo pipefail
cd "$(dirname "$0")/.."
who="test"
. scripts/steps.sh

install_groups test fuzz
step "Setting up the Windows build"
windows=1
scripts/setup.sh windows || case $? in
  3) windows=
     echo "test: the Windows build is left out: its sources cannot be fetched here (see above);"
     echo "test: its tests under Wine are skipped" ;;
  *) fail "set-up (windows)" ;;
esac
step "Checking the format"
scripts/format.sh --check || fail "format"
step "Checking the levels"
scripts/check-levels.py || fail "levels"
# The designer for Windows and its installer, first: the normal build's
# tests run quiltmark.exe and the installer under Wine.
[ -z "$windows" ] || build_preset windows
for preset in default asan; do
  build_preset "$preset"
  step "Testing ($preset)"
  ctest --preset "$preset" -j "$jobs" --timeout 300 || fail "tests ($preset)"
done
step "Fuzzing each target for 60 seconds on its seeds"
scripts/fuzz.sh 60 || fail "fuzzing"
echo
echo "test: all tests passed in both builds"
