// Writes an HTML page that renders every formula of a corpus with KaTeX (display mode, HTML output, its own
// CSS and fonts) at a pixel size and, once the fonts are in, writes each formula's width, height and depth
// in pixels as JSON into <pre id="measures">, for headless Chromium's --dump-dom.
//
//   node katex-page.js <katex folder> <corpus.json> <pixel size> > page.html
'use strict';
const fs = require('fs');
const path = require('path');

const [katexDir, corpusPath, sizeArg] = process.argv.slice(2);
const formulas = JSON.parse(fs.readFileSync(corpusPath, 'utf8'));
const size = Number(sizeArg || 20);
const url = (file) => 'file://' + path.resolve(katexDir, file);
const mhchem = fs.existsSync(path.resolve(katexDir, 'contrib/mhchem.min.js')) ? 'contrib/mhchem.min.js'
                                                                               : 'contrib/mhchem.js';

process.stdout.write(`<!DOCTYPE html>
<html><head><meta charset="utf-8">
<link rel="stylesheet" href="${url('katex.min.css')}">
<script src="${url('katex.min.js')}"></script>
<script src="${url(mhchem)}"></script>
<style>
body { margin: 0; background: white; }
.cell { display: inline-block; }
#cells { display: flex; flex-wrap: wrap; align-items: flex-start; gap: 24px; padding: 24px; width: 1552px; }
.cell .katex { font-size: ${size}px; }
.cell .katex-display { margin: 0; text-align: left; display: inline-block; }
.cell .katex-display > .katex { text-align: left; }
</style></head><body>
<div id="cells"></div>
<pre id="measures"></pre>
<script>
const formulas = ${JSON.stringify(formulas).replace(/</g, '\\u003c')};
const px = ${size};
const cells = document.getElementById('cells');
function measure(element) {
    const bases = element.querySelectorAll('.katex-html > .base');
    let left = Infinity, right = -Infinity, top = Infinity, bottom = -Infinity, firstBaseline = null;
    for (const base of bases) {
        const box = base.getBoundingClientRect();
        const strut = base.querySelector(':scope > .strut');
        const total = strut ? parseFloat(strut.style.height) || 0 : 0;
        const depth = strut ? -(parseFloat(strut.style.verticalAlign) || 0) : 0;
        const baseline = strut ? strut.getBoundingClientRect().bottom - depth * px : box.bottom;
        if (firstBaseline === null) firstBaseline = baseline;
        left = Math.min(left, box.left);
        right = Math.max(right, box.right);
        top = Math.min(top, baseline - (total - depth) * px);
        bottom = Math.max(bottom, baseline + depth * px);
    }
    if (firstBaseline === null) return {width: 0, ascent: 0, descent: 0};
    return {width: right - left, ascent: firstBaseline - top, descent: bottom - firstBaseline};
}
const results = [];
for (const formula of formulas) {
    const cell = document.createElement('div');
    cell.className = 'cell';
    cells.appendChild(cell);
    try {
        katex.render(formula.tex, cell, {displayMode: true, output: 'html', throwOnError: true, strict: 'ignore'});
        results.push({id: formula.id, ok: true, cell});
    } catch (error) {
        results.push({id: formula.id, ok: false, error: String(error.message || error)});
    }
}
document.fonts.ready.then(() => {
    // The cells stay in place: the screenshot of this page gives KaTeX's ink inside each cell's rectangle.
    const out = results.map((r) => {
        if (!r.ok) return {id: r.id, ok: false, error: r.error};
        const box = r.cell.getBoundingClientRect();
        const cell = {left: box.left + scrollX, top: box.top + scrollY, right: box.right + scrollX,
                      bottom: box.bottom + scrollY};
        return Object.assign({id: r.id, ok: true, cell}, measure(r.cell));
    });
    const measures = document.getElementById('measures');
    measures.dataset.pageHeight = Math.ceil(document.documentElement.scrollHeight);
    measures.style.display = 'none';
    measures.textContent = JSON.stringify(out);
});
</script></body></html>
`);
