#!/usr/bin/env bash
# Runs one fuzz target for a number of seconds from its corpus:
#   tools/fuzz.sh scene|input|replay|font SECONDS BUILD_DIR
# The corpus (BUILD_DIR/corpus/TARGET, kept between runs) starts from the shipped scenes and
# templates (scene), the test suite's input scripts (input), its kept replays (replay) or the
# shipped fonts (font), and the saved inputs of tests/data/fuzz/TARGET are read as well. An input
# that crashes is saved under BUILD_DIR/crashes and the run fails: copy it into
# tests/data/fuzz/TARGET/, where the test suite replays it.
# A target that is not built (it needs clang; `make fuzz` builds it) fails the run when
# BEASTWAY_FUZZ_REQUIRED=1 (`make test`, which has just built it, sets it) and is skipped (exit 77)
# otherwise.
set -euo pipefail
target=$1 seconds=$2 build=$3
root=$(cd "$(dirname "$0")/.." && pwd)
bin=$build/fuzz_$target
if [ ! -x "$bin" ]; then
  if [ "${BEASTWAY_FUZZ_REQUIRED:-0}" = 1 ]; then
    echo "fuzz: $bin is not built: 'make fuzz-build' builds it with clang++ (tools/setup.sh installs clang)"
    exit 1
  fi
  echo "fuzz: skipped: $bin is not built (it needs clang++; 'make fuzz' builds it)"
  exit 77
fi
corpus=$build/corpus/$target
crashes=$build/crashes
mkdir -p "$corpus" "$crashes"
case $target in
  scene) seeds=$(ls "$root"/content/scenes/*.json "$root"/content/templates/*.json) ;;
  input) seeds=$(find "$root/tests/data" -name '*.json' -not -path '*/content/*' -not -path '*/fuzz/*' \
    -not -path '*/replays/*') ;;
  replay) seeds=$(ls "$root"/tests/data/replays/*.json) ;;
  font) seeds=$(ls "$root"/content/fonts/*.ttf) ;;
  *) echo "fuzz: no target '$target' (scene, input, replay or font)"; exit 2 ;;
esac
for f in $seeds; do cp "$f" "$corpus/seed-$(basename "$f")"; done
saved=()
[ -d "$root/tests/data/fuzz/$target" ] && saved=("$root/tests/data/fuzz/$target")
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp"
export UBSAN_OPTIONS="print_stacktrace=1"
log=$build/fuzz-$target.log
before=$(ls "$crashes" | wc -l)
status=0
"$bin" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$crashes/$target-" "$corpus" "${saved[@]}" >"$log" 2>&1 || status=$?
grep -E '^(#[0-9]+ +DONE|stat::number_of_executed_units|Done )' "$log" | tail -n 2 || true
if [ "$status" -ne 0 ] || [ "$(ls "$crashes" | wc -l)" -ne "$before" ]; then
  tail -n 40 "$log"
  echo "fuzz: $target failed; the input is in $crashes (newest: $(ls -t "$crashes" | head -n 1))."
  echo "fuzz: replay it with '$bin FILE'; copy it into tests/data/fuzz/$target/ once mended."
  exit 1
fi
echo "fuzz: $target ran ${seconds} s without a crash (log: $log)"
