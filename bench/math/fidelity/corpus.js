// Gathers formulas from corpus files into one JSON list of {id, source, name, tex}: `.tex` files hold one
// formula per line, `.json` files are lists of {name, tex, options?} (KaTeX's screenshot-test format).
// Macros an entry sets become \def lines in front of it, so that both engines see the same TeX.
//
//   node corpus.js <corpus file>... > corpus.json
'use strict';
const fs = require('fs');
const path = require('path');

const formulas = [];
for (const file of process.argv.slice(2)) {
    const source = path.basename(file);
    if (file.endsWith('.json')) {
        for (const entry of JSON.parse(fs.readFileSync(file, 'utf8'))) {
            let tex = entry.tex;
            const macros = (entry.options && entry.options.macros) || {};
            const defs = Object.entries(macros).map(([name, body]) => `\\def${name}{${body}}`).join('');
            tex = defs + tex;
            formulas.push({source, name: entry.name, tex: tex.replace(/\s*\n\s*/g, ' ')});
        }
    } else {
        fs.readFileSync(file, 'utf8').split('\n').forEach((line, index) => {
            if (line.trim().length > 0 && !line.startsWith('%'))
                formulas.push({source, name: `line ${index + 1}`, tex: line});
        });
    }
}
formulas.forEach((formula, index) => { formula.id = String(index + 1).padStart(4, '0'); });
process.stdout.write(JSON.stringify(formulas, null, 1));
