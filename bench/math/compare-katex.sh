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

ours=$("$build/bench/bench_math" --benchmark_filter='^wholePipeline' --benchmark_min_time="$seconds" \
    --benchmark_format=json 2>/dev/null)
theirs=$(node "$root/bench/math/katex-node.js" "$scratch/node_modules/katex" "$corpus" "$seconds")
node -e '
const ours = JSON.parse(process.argv[1]).benchmarks[0];
const theirs = JSON.parse(process.argv[2]);
const ourRate = ours.items_per_second;
const unit = {ns: 1e-9, us: 1e-6, ms: 1e-3, s: 1}[ours.time_unit];
const ourCpuRate = theirs.formulas / (ours.cpu_time * unit);
console.log(`corpus: ${theirs.formulas} formulas (tests/math/corpus/students.tex)`);
console.log(`                                   wall clock    CPU time   (formulas per second)`);
console.log(`noravi, TeX -> picture          ${ourRate.toFixed(0).padStart(12)} ${ourCpuRate.toFixed(0).padStart(11)}`);
console.log(`KaTeX ${theirs.katexVersion} renderToString (HTML) ${theirs.formulasPerSecond.toFixed(0).padStart(8)} ${theirs.cpuFormulasPerSecond.toFixed(0).padStart(11)}   Node.js ${process.version}`);
console.log(`ratio noravi / KaTeX            ${(ourRate / theirs.formulasPerSecond).toFixed(3).padStart(12)} ${(ourCpuRate / theirs.cpuFormulasPerSecond).toFixed(3).padStart(11)}`);
' "$ours" "$theirs"
