#!/usr/bin/env bash
# Formats every C and C++ file of the repository with its .clang-format, or
# with --check only reports a file that differs and fails (as CI does).
# Usage: scripts/format.sh [--check]
set -euo pipefail
cd "$(dirname "$0")/.."

command -v clang-format > /dev/null ||
  { echo "format: clang-format is missing (scripts/setup.sh test installs it)" >&2; exit 1; }
mapfile -t files < <(git ls-files -- '*.c' '*.cpp' '*.h')
if [ "${1:-}" = --check ]; then
  clang-format --dry-run -Werror "${files[@]}" || {
    echo "format: the files above differ from .clang-format; scripts/format.sh formats them" >&2
    exit 1
  }
  echo "format: all ${#files[@]} C and C++ files are formatted"
else
  clang-format -i "${files[@]}"
fi
