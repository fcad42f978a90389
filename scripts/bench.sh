#!/usr/bin/env bash
# Builds the benchmarks optimised and runs each of them. Not part of CI.
# Usage: scripts/bench.sh [extra Google Benchmark flags, e.g. --benchmark_filter=Hearthify]
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh libbenchmark-dev || { echo "bench: set-up failed" >&2; exit 1; }
cmake --preset bench >/dev/null
cmake --build --preset bench -j "$(nproc 2>/dev/null || echo 2)"
# The designer's figures are for a real X server: without a display, one
# of Xvfb's stands in.
wrap=()
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  wrap=(xvfb-run -a -s "-screen 0 1024x768x24")
fi
for b in build-bench/bench/*; do
  [ -x "$b" ] && [ -f "$b" ] || continue
  echo; echo "==> $b"
  "${wrap[@]}" "$b" "$@"
done
