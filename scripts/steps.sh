# shellcheck shell=bash
# The steps that the commands share, sourced by them. Each step is announced
# and a failure names it; the sourcing script sets `who` to its name.

jobs=$(nproc 2>/dev/null || echo 2)

step() { echo; echo "==> $*"; }
# shellcheck disable=SC2154 # set by the sourcing script
fail() { echo "$who: FAILED: $*" >&2; exit 1; }

# Installs the missing packages of the set-up's groups.
install_groups() {
  step "Installing what is missing"
  scripts/setup.sh "$@" || fail "set-up"
}

# Configures and builds a preset of CMakePresets.json.
build_preset() {
  step "Configuring ($1)"
  cmake --preset "$1" >/dev/null || fail "configure ($1)"
  step "Building ($1)"
  cmake --build --preset "$1" -j "$jobs" || fail "build ($1)"
}
