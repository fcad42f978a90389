#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer; build-fuzz/) and runs each in turn on its seed
# corpus. A crash, a contract broken, a leak or an input that takes over
# 10 s stops the run and fails it; the input is kept in build-fuzz/crashes/.
# Usage: scripts/fuzz.sh [seconds per target, default 300] [target ...]
# Targets: pattern_file picture_bmp picture_jpeg picture_gif picture_png library.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-300}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(pattern_file picture_bmp picture_jpeg picture_gif picture_png library)
case $seconds in
  '' | *[!0-9]*) echo "fuzz: seconds must be a number, not '$seconds'" >&2; exit 2 ;;
esac

scripts/setup.sh fuzz || { echo "fuzz: set-up failed" >&2; exit 1; }
echo "==> Building the fuzz targets"
cmake --preset fuzz >/dev/null || { echo "fuzz: configure failed" >&2; exit 1; }
cmake --build --preset fuzz --target fuzz_targets -j "$(nproc 2>/dev/null || echo 2)" \
  || { echo "fuzz: build failed" >&2; exit 1; }

# What the fuzzer finds beyond the seeds stays in build-fuzz/corpus and is
# the starting point of the next run; the seeds in fuzz/corpus are only read.
mkdir -p build-fuzz/crashes
for target in "${targets[@]}"; do
  program=build-fuzz/fuzz/fuzz_$target
  [ -x "$program" ] || { echo "fuzz: no target $target" >&2; exit 2; }
  work=build-fuzz/corpus/$target
  mkdir -p "$work"
  options=(-max_total_time="$seconds" -timeout=10 -print_final_stats=1
           -artifact_prefix="build-fuzz/crashes/$target-")
  [ -f "fuzz/$target.dict" ] && options+=(-dict="fuzz/$target.dict")
  seeds=()
  [ -d "fuzz/corpus/$target" ] && seeds=("fuzz/corpus/$target")
  echo; echo "==> Fuzzing $target for $seconds s"
  if ! "$program" "${options[@]}" "$work" "${seeds[@]}" >"build-fuzz/$target.log" 2>&1; then
    tail -n 40 "build-fuzz/$target.log" >&2
    echo "fuzz: FAILED: $target; the input is in build-fuzz/crashes/, the log in build-fuzz/$target.log" >&2
    exit 1
  fi
  grep -E '^(#[0-9]+[[:space:]]+DONE|stat::number_of_executed_units)' "build-fuzz/$target.log" || true
done
echo
echo "fuzz: no crash in ${targets[*]}"
