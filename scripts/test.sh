#!/usr/bin/env bash
# Sets up, builds and runs every test twice: a normal build, and one with
# AddressSanitizer and UndefinedBehaviorSanitizer, where any report fails;
# then runs each fuzz target for a minute, where a crash fails.
set -euo pipefail
cd "$(dirname "$0")/.."

step() { echo; echo "==> $*"; }
fail() { echo "test: FAILED: $*" >&2; exit 1; }

step "Installing what is missing"
scripts/setup.sh || fail "set-up"

jobs=$(nproc 2>/dev/null || echo 2)
for preset in default asan; do
  step "Configuring ($preset)"
  cmake --preset "$preset" >/dev/null || fail "configure ($preset)"
  step "Building ($preset)"
  cmake --build --preset "$preset" -j "$jobs" || fail "build ($preset)"
  step "Testing ($preset)"
  ctest --preset "$preset" -j "$jobs" --timeout 300 || fail "tests ($preset)"
done
step "Fuzzing each target for 60 seconds on its seeds"
scripts/fuzz.sh 60 || fail "fuzzing"
echo
echo "test: all tests passed in both builds"
