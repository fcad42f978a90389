#!/usr/bin/env bash
# Sets up, checks the format of every C and C++ file, builds and runs every
# test twice: a normal build, and one with AddressSanitizer and
# UndefinedBehaviorSanitizer, where any report fails; then runs each fuzz
# target for a minute, where a crash fails.
set -euo pipefail
cd "$(dirname "$0")/.."
who="test"
. scripts/steps.sh

install_groups test fuzz
step "Checking the format"
scripts/format.sh --check || fail "format"
for preset in default asan; do
  build_preset "$preset"
  step "Testing ($preset)"
  ctest --preset "$preset" -j "$jobs" --timeout 300 || fail "tests ($preset)"
done
step "Fuzzing each target for 60 seconds on its seeds"
scripts/fuzz.sh 60 || fail "fuzzing"
echo
echo "test: all tests passed in both builds"
