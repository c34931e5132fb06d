#!/bin/bash
# Pictures of the game for review: the garage with each of the eight cars, and each level at
# the start, mid-race, just before the finish line and at its finish (the autopilot drives the
# Bison), and the opponents passing the waiting player, at 1280x720 and 2400x1080, into
# build/screenshots/. Usage: tools/screenshots.sh [BINARY] [OUT]
set -euo pipefail
BIN=${1:-build/beastway}
OUT=${2:-build/screenshots}
mkdir -p "$OUT"
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
SIZES="1280x720 2400x1080"
CARS=(Bison Moose Heron Gecko Badger Tapir Ibex Stoat)

jobs=()
run() {  # at most four pictures at a time
  "$@" &
  jobs+=($!)
  if [ ${#jobs[@]} -ge 4 ]; then
    wait "${jobs[0]}"
    jobs=("${jobs[@]:1}")
  fi
}

# The garage: page forward to each car, let the turntable show its side.
for i in "${!CARS[@]}"; do
  script="$TMP/car$i.json"
  {
    echo "["
    for ((k = 0; k < i; k++)); do
      [ $k -gt 0 ] && echo ","
      echo "{\"frame\": $((3 + 2 * k)), \"click\": \"NextCar\"}"
    done
    echo "]"
  } >"$script"
  for size in $SIZES; do
    run "$BIN" --screenshot "$OUT/Menu-${CARS[$i]}-$size.png" --scene Menu --frames 90 \
      --input "$script" --size "$size"
  done
done

# The levels: the frame the win panel shows comes from a headless run of the same drive.
for n in 1 2 3 4 5 6; do
  level=Level$n
  "$BIN" --headless --scene $level --autopilot --seconds 150 --events "$TMP/$level.jsonl" >/dev/null
  win=$(grep -m1 '"object":"WinPanel","value":true' "$TMP/$level.jsonl" | sed 's/.*"frame":\([0-9]*\).*/\1/')
  [ -n "$win" ] || { echo "$level: the autopilot did not finish" >&2; exit 1; }
  start=200            # on the grid, as the countdown runs
  mid=$(((211 + win) / 2))
  line=$((win - 50))   # the finish gantry just ahead
  finish=$((win + 45)) # the win panel over the line
  for size in $SIZES; do
    for shot in start:$start mid:$mid line:$line finish:$finish; do
      run "$BIN" --screenshot "$OUT/$level-${shot%%:*}-$size.png" --scene $level --autopilot \
        --frames "${shot##*:}" --size "$size"
    done
  done
done
# The opponents' looks: the player waits on the busiest grid while they drive past.
for size in $SIZES; do
  run "$BIN" --screenshot "$OUT/Level6-opponents-$size.png" --scene Level6 --frames 480 \
    --size "$size"
done
wait
ls "$OUT" | wc -l | xargs echo "pictures in $OUT:"
