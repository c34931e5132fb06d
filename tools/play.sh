#!/usr/bin/env bash
# Runs the game. Until the window lands, this runs the headless runner on the garage menu.
set -euo pipefail
bin=${1:-build/beastway}
echo "play: the game has no window yet; running the headless runner on the Menu scene."
exec "$bin" --headless --scene Menu --seconds 5 --events /dev/stdout
