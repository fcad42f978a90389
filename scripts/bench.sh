#!/usr/bin/env bash
# Builds the benchmarks optimised and runs each of them. Not part of CI.
# Usage: scripts/bench.sh [extra Google Benchmark flags, e.g. --benchmark_filter=Hearthify]
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh libbenchmark-dev || { echo "bench: set-up failed" >&2; exit 1; }
cmake --preset bench >/dev/null
cmake --build --preset bench -j "$(nproc 2>/dev/null || echo 2)"
for b in build-bench/bench/*; do
  [ -x "$b" ] && [ -f "$b" ] || continue
  echo; echo "==> $b"
  "$b" "$@"
done
