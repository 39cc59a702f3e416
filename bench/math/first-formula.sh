#!/usr/bin/env bash
# The first formula after start-up, each run in a fresh process: median user-interface-thread CPU time to
# parse and lay out (and to paint) a first native formula: nothing prepared, after the start-up preparation
# in the background, and after the warm-up that follows the first frame.
#
#   bench/math/first-formula.sh [build folder (build/bench)] [runs (21)]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build="${1:-$root/build/bench}"
runs="${2:-21}"
program="$build/bench/bench_first_formula"
[[ -x "$program" ]] || cmake --build "$build" --target bench_first_formula
for mode in cold started warm; do
    for _ in $(seq "$runs"); do "$program" "$mode"; done | node -e '
const lines = require("fs").readFileSync(0, "utf8").trim().split("\n").map(JSON.parse);
const median = (key) => { const v = lines.map((l) => l[key]).sort((a, b) => a - b); return v[v.length >> 1]; };
console.log(`${lines[0].fonts}: parse+layout ${median("parse_layout_ms").toFixed(2)} ms, paint ${median("paint_ms").toFixed(2)} ms, warm-up ${median("warm_up_ms").toFixed(2)} ms, background preparation ${median("prepare_wall_ms").toFixed(2)} ms wall (median of ${lines.length})`);
'
done
