// KaTeX's own renderToString (HTML output, display mode, with mhchem) over a corpus, for the comparison
// with our pipeline. Prints one line of JSON with formulas per second (wall clock).
//
//   node katex-node.js <folder of the katex package> <corpus: one formula per line> [seconds]
'use strict';
const fs = require('fs');
const path = require('path');

const [katexDir, corpusPath, secondsArg] = process.argv.slice(2);
if (!katexDir || !corpusPath) {
    console.error('usage: node katex-node.js <katex folder> <corpus file> [seconds]');
    process.exit(2);
}
// KaTeX warns on the console about characters its HTML fonts lack (¿, ¡): that would time the console.
console.warn = () => {};
const katex = require(path.resolve(katexDir));
require(path.resolve(katexDir, 'dist/contrib/mhchem.js'));
const formulas = fs.readFileSync(corpusPath, 'utf8').split('\n').filter((line) => line.length > 0);
const seconds = Number(secondsArg || 3);

function round() {
    for (const tex of formulas) {
        try {
            katex.renderToString(tex, {displayMode: true, output: 'html', throwOnError: true, strict: 'ignore'});
        } catch (error) {
            // A formula KaTeX refuses costs its parse time like any other.
        }
    }
}

for (let i = 0; i < 5; ++i)
    round(); // let the JIT settle
let rendered = 0;
const start = process.hrtime.bigint();
const cpuStart = process.cpuUsage();
let elapsed = 0;
while (elapsed < seconds) {
    round();
    rendered += formulas.length;
    elapsed = Number(process.hrtime.bigint() - start) / 1e9;
}
const cpu = process.cpuUsage(cpuStart);
const cpuSeconds = (cpu.user + cpu.system) / 1e6;
console.log(JSON.stringify({
    katexVersion: katex.version,
    formulas: formulas.length,
    formulasPerSecond: rendered / elapsed,
    cpuFormulasPerSecond: rendered / cpuSeconds,
}));
