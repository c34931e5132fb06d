#!/usr/bin/env bash
# Runs the game in a window. With no display (a CI machine, a remote shell) it says so and runs
# the headless runner for a few seconds instead, printing what happened.
set -euo pipefail
bin=${1:-build/beastway}
shift || true
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$bin" "$@"
fi
echo "play: no display here (DISPLAY is not set); running 5 s headless instead."
exec "$bin" --headless --seconds 5 --events /dev/stdout "$@"
