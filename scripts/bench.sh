#!/usr/bin/env bash
# Builds the benchmarks optimised and runs each of them. Not part of CI.
# Usage: scripts/bench.sh [extra Google Benchmark flags, e.g. --benchmark_filter=Hearthify]
set -euo pipefail
cd "$(dirname "$0")/.."
who="bench"
. scripts/steps.sh

install_groups bench
build_preset bench
# The designer's figures are for a real X server: without a display, one
# of Xvfb's stands in.
wrap=()
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  wrap=(xvfb-run -a -s "-screen 0 1024x768x24")
fi
ran=0
for b in build-bench/bench/*; do
  [[ -f $b && -x $b ]] || continue
  step "Running $b"
  "${wrap[@]}" "$b" "$@" || fail "$b"
  ran=$((ran + 1))
done
[ "$ran" -gt 0 ] || fail "no benchmark programs in build-bench/bench"
