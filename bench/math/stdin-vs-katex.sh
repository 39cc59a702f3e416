#!/usr/bin/env bash
# Every formula of the corpora once, uncached, through noravi-formula-render reading one formula a line on
# standard input (layout only, no pictures), against KaTeX's renderToString (HTML, with mhchem) under Node.js
# in the same run. Each formula's time is the median of the rounds: ours from fresh processes (--timing),
# KaTeX's after five warm-up rounds in one process. Prints the totals, the ratio and the slowest formulas.
#
#   bench/math/stdin-vs-katex.sh [build folder (build/bench)] [rounds (5)]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build="${1:-$root/build/bench}"
rounds="${2:-5}"
katex="${NORAVI_NPM_DIR:-$root/packaging/npm/node_modules}/katex"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

if [[ ! -d "$katex" ]]; then
    (cd "$scratch" && npm init -y >/dev/null && npm install --silent --no-audit --no-fund katex@0.16.4 >/dev/null)
    katex="$scratch/node_modules/katex"
fi
tool="$build/tools/formula-renderer/noravi-formula-render"
[[ -x "$tool" ]] || cmake --build "$build" --target noravi-formula-render

# One formula a line: the project's corpora and KaTeX's screenshot formulas (their line breaks as spaces).
corpus="$scratch/corpus.tex"
cat "$root/tests/math/corpus/students.tex" "$root/tests/math/corpus/medical.tex" | grep -v '^\s*$' >"$corpus"
shared="${NORAVI_SHARED_MATH_CORPUS:-$root/../shared/math-corpus}/katex-screenshotter.json"
if [[ -f "$shared" ]]; then
    node -e 'for (const e of JSON.parse(require("fs").readFileSync(process.argv[1], "utf8")))
                 console.log(e.tex.replace(/\n/g, " "));' "$shared" >>"$corpus"
fi

for round in $(seq "$rounds"); do
    QT_QPA_PLATFORM=offscreen "$tool" --size 14 --timing <"$corpus" >"$scratch/ours-$round.jsonl"
done
node - "$katex" "$corpus" "$rounds" "$scratch" <<'JS'
const [katexDir, corpusPath, roundsText, scratch] = process.argv.slice(2);
const fs = require('fs');
const path = require('path');
console.warn = () => {};
const katex = require(path.resolve(katexDir));
require(path.resolve(katexDir, 'dist/contrib/mhchem.js'));
const formulas = fs.readFileSync(corpusPath, 'utf8').split('\n').filter((l) => l.length > 0);
const rounds = Number(roundsText);
const render = (tex) => {
    try {
        katex.renderToString(tex, {displayMode: true, output: 'html', throwOnError: true, strict: 'ignore'});
    } catch (error) {
    }
};
for (let i = 0; i < 5; ++i)
    formulas.forEach(render);
const theirs = formulas.map(() => []);
for (let r = 0; r < rounds; ++r)
    formulas.forEach((tex, i) => {
        const start = process.hrtime.bigint();
        render(tex);
        theirs[i].push(Number(process.hrtime.bigint() - start) / 1000);
    });
const ours = formulas.map(() => []);
const errors = new Set();
for (let r = 1; r <= rounds; ++r)
    fs.readFileSync(path.join(scratch, `ours-${r}.jsonl`), 'utf8').trim().split('\n').forEach((line, i) => {
        const result = JSON.parse(line);
        ours[i].push(result.us);
        if (!result.ok)
            errors.add(i);
    });
const median = (v) => { const s = [...v].sort((a, b) => a - b); return s[s.length >> 1]; };
const oursEach = ours.map(median), theirsEach = theirs.map(median);
const sum = (v) => v.reduce((a, b) => a + b, 0);
const order = oursEach.map((t, i) => [t, i]).sort((a, b) => b[0] - a[0]);
console.log(`corpus: ${formulas.length} formulas, ${rounds} rounds; ${errors.size} shown as errors by us`);
console.log(`ours (noravi-formula-render, stdin, uncached): ${(sum(oursEach) / 1000).toFixed(2)} ms in all, ` +
            `median ${median(oursEach).toFixed(1)} µs, slowest ${order[0][0].toFixed(1)} µs`);
console.log(`KaTeX ${katex.version} renderToString under Node.js ${process.version}: ` +
            `${(sum(theirsEach) / 1000).toFixed(2)} ms in all, median ${median(theirsEach).toFixed(1)} µs`);
console.log(`ratio, KaTeX time / ours (wall clock): ${(sum(theirsEach) / sum(oursEach)).toFixed(2)}`);
console.log(`over 1 ms: ${oursEach.filter((t) => t > 1000).length}; slowest five:`);
for (const [t, i] of order.slice(0, 5))
    console.log(`  ${t.toFixed(1)} µs (KaTeX ${theirsEach[i].toFixed(1)} µs)  ${formulas[i].slice(0, 90)}`);
JS
