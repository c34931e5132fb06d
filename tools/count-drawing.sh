#!/bin/bash
# Instructions of all threads a frame of the busiest level at each quality, counted under valgrind
# (a measure the machine's load does not change, unlike frames a second). Two runs of 4 and 12
# frames each; their difference leaves out the loading and the shaders' first compiling.
# Usage: tools/count-drawing.sh [BENCH_BINARY]   (takes a few minutes)
set -euo pipefail
BIN=${1:-build/bench_render}
export LP_NUM_THREADS=${LP_NUM_THREADS:-2} SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
# Software GL keeps compiled shaders in a cache on disk: the first run would compile them and a
# later one only read them back, so the cache is off and every run compiles as the first did.
export MESA_SHADER_CACHE_DISABLE=true
count() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$BIN" \
    --benchmark_filter="BM_DrawFramesToCount/$1/$2/" 2>&1 |
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}
for q in 0 1 2; do
  a=$(count $q 4)
  b=$(count $q 12)
  echo "quality $q: $(((b - a) / 8 / 1000000)) million instructions a frame"
done
