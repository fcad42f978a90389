#!/usr/bin/env bash
# Sets up, builds and starts the designer. Only what the programs need is
# installed and built, in build-run/: the tests are scripts/test.sh's.
set -euo pipefail
cd "$(dirname "$0")/.."
who="run"
. scripts/steps.sh

install_groups build
build_preset run

program=build-run/bin/quiltmark
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no display here; start it under Xvfb (Debian xvfb and xauth) with:" \
       "xvfb-run -a -s '-screen 0 1024x768x24' $program"
  exit 1
fi
step "Starting $program"
exec "$program"
