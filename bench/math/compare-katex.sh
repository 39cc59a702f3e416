#!/usr/bin/env bash
# Our whole pipeline (TeX → MathML → layout → picture, nothing cached) against KaTeX's renderToString to HTML
# under Node.js, side by side in one run over the student corpus. KaTeX 0.16.4 (Debian's version) is
# installed with npm into a scratch folder outside the repository.
#
#   bench/math/compare-katex.sh [build folder (build/bench)] [scratch folder (/tmp/noravi-katex-bench)]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build="${1:-$root/build/bench}"
scratch="${2:-/tmp/noravi-katex-bench}"
corpus="$root/tests/math/corpus/students.tex"
seconds="${NORAVI_BENCH_SECONDS:-5}"

if [[ ! -d "$scratch/node_modules/katex" ]]; then
    mkdir -p "$scratch"
    (cd "$scratch" && npm init -y >/dev/null && npm install --silent --no-audit --no-fund katex@0.16.4 >/dev/null)
fi
if [[ ! -x "$build/bench/bench_math" ]]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$build" --target bench_math
fi

ours=$("$build/bench/bench_math" --benchmark_filter='^(wholePipeline|wholeLayout)(/|$)' --benchmark_min_time="$seconds" \
    --benchmark_format=json 2>/dev/null)
theirs=$(node "$root/bench/math/katex-node.js" "$scratch/node_modules/katex" "$corpus" "$seconds")
# Two rows of ours: to a picture, as the formula element draws it, and to the laid-out formula alone, the
# counterpart of renderToString's HTML (which leaves laying out and drawing to the browser).
node -e '
const ours = JSON.parse(process.argv[1]).benchmarks;
const theirs = JSON.parse(process.argv[2]);
const unit = {ns: 1e-9, us: 1e-6, ms: 1e-3, s: 1};
const rates = name => {
    const run = ours.find(b => b.name.startsWith(name));
    return [run.items_per_second, theirs.formulas / (run.cpu_time * unit[run.time_unit])];
};
const row = (label, wall, cpu) => console.log(`${label.padEnd(34)}${wall.toFixed(wall < 10 ? 3 : 0).padStart(10)} ${cpu.toFixed(cpu < 10 ? 3 : 0).padStart(11)}`);
const [pictureWall, pictureCpu] = rates("wholePipeline");
const [layoutWall, layoutCpu] = rates("wholeLayout");
console.log(`corpus: ${theirs.formulas} formulas (tests/math/corpus/students.tex)`);
console.log(`${"".padEnd(34)}wall clock    CPU time   (formulas per second)`);
row("noravi, TeX -> picture", pictureWall, pictureCpu);
row("noravi, TeX -> laid-out formula", layoutWall, layoutCpu);
row(`KaTeX ${theirs.katexVersion} renderToString (HTML)`, theirs.formulasPerSecond, theirs.cpuFormulasPerSecond);
row("ratio, picture / KaTeX", pictureWall / theirs.formulasPerSecond, pictureCpu / theirs.cpuFormulasPerSecond);
row("ratio, laid-out formula / KaTeX", layoutWall / theirs.formulasPerSecond, layoutCpu / theirs.cpuFormulasPerSecond);
console.log(`Node.js ${process.version}`);
' "$ours" "$theirs"
