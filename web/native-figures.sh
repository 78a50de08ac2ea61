#!/usr/bin/env bash
# The native counterparts of web/figures.mjs, on one core: a level's simulation cost per frame (the
# quickest of four headless runs of 200 and of 2200 frames, the difference over 2000 frames) and the
# crowd benchmark's 200- and 1000-runner rows. Usage: web/native-figures.sh BUILD_DIR [CORE] [REPEATS] [LEVELS]
set -euo pipefail
build=$1 core=${2:-8} repeats=${3:-3} levels=${4:-0 9}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
quickest() { # level frames -> seconds
  local best=999
  for _ in 1 2 3 4; do
    local start end
    start=$(date +%s.%N)
    taskset -c "$core" "$build/wobble-road" --headless --level "$1" --autoplay --frames "$2" --data-dir "$data" >/dev/null 2>&1
    end=$(date +%s.%N)
    best=$(echo "if ($end - $start < $best) $end - $start else $best" | bc -l)
  done
  echo "$best"
}
for level in $levels; do
  costs=()
  for _ in $(seq "$repeats"); do
    a=$(quickest "$level" 200)
    b=$(quickest "$level" 2200)
    costs+=("$(echo "($b - $a) * 1000000 / 2000" | bc -l | xargs printf '%.0f')")
  done
  echo "level $level: ${costs[*]} us per simulated frame"
done
for runners in 200 1000; do
  for _ in $(seq "$repeats"); do
    echo "crowd of $runners: $(taskset -c "$core" "$build/bench/bench_crowd" --benchmark_filter="runners:$runners/threads:1" 2>/dev/null |
      grep -o 'us_per_frame=[0-9.k]*')"
  done
done
