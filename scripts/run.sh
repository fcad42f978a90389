#!/usr/bin/env bash
# Sets up, builds and starts the designer.
set -euo pipefail
cd "$(dirname "$0")/.."

echo "==> Installing what is missing"
scripts/setup.sh || { echo "run: set-up failed" >&2; exit 1; }
echo "==> Building"
cmake --preset default >/dev/null || { echo "run: configure failed" >&2; exit 1; }
cmake --build --preset default -j "$(nproc 2>/dev/null || echo 2)" || { echo "run: build failed" >&2; exit 1; }

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no display here; start it under Xvfb with: xvfb-run -a -s '-screen 0 1024x768x24' build/bin/quiltmark"
  exit 1
fi
echo "==> Starting build/bin/quiltmark"
exec build/bin/quiltmark
