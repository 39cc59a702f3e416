// Joins KaTeX's measures (from Chromium) with ours (noravi-formula-render's JSON lines) and writes
// table.md (ratios per formula, worst first, with a summary) and sheet-NN.html pages that show KaTeX and
// our picture side by side, worst first, for Chromium to screenshot.
//
//   node report.js <katex folder> <corpus.json> <katex dom dump> <ours.jsonl> <pictures folder> <px> <out>
'use strict';
const fs = require('fs');
const path = require('path');

const [katexDir, corpusPath, domPath, oursPath, picturesDir, sizeArg, outDir] = process.argv.slice(2);
const size = Number(sizeArg);
const tolerance = 0.05;
const formulas = JSON.parse(fs.readFileSync(corpusPath, 'utf8'));
const dom = fs.readFileSync(domPath, 'utf8');
const match = dom.match(/<pre id="measures">([\s\S]*?)<\/pre>/);
if (!match || match[1].length === 0) {
    console.error('report.js: the KaTeX page wrote no measures (did Chromium run its script?)');
    process.exit(1);
}
const unescape = (text) => text.replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&quot;/g, '"').replace(/&amp;/g, '&');
const katex = new Map(JSON.parse(unescape(match[1])).map((m) => [m.id, m]));
const ours = fs.readFileSync(oursPath, 'utf8').split('\n').filter((l) => l.length > 0).map((l) => JSON.parse(l));

const rows = formulas.map((formula, index) => {
    const k = katex.get(formula.id);
    const o = ours[index];
    const row = {formula, katex: k, ours: o, picture: path.join(picturesDir, `${formula.id}.png`)};
    if (!k || !k.ok) {
        row.status = 'katex-error';
        row.worst = -1;
    } else if (!o || !o.ok) {
        row.status = 'our-error';
        row.worst = Infinity;
    } else {
        row.widthRatio = o.width / k.width;
        row.heightRatio = (o.ascent + o.descent) / (k.ascent + k.descent);
        row.ascentRatio = o.ascent / k.ascent;
        row.depthRatio = k.descent > 0.5 ? o.descent / k.descent : null;
        row.worst = Math.max(Math.abs(row.widthRatio - 1), Math.abs(row.heightRatio - 1));
        row.status = row.worst <= tolerance ? 'within' : 'outside';
    }
    return row;
});
rows.sort((a, b) => b.worst - a.worst);

const fmt = (v) => (v === null || v === undefined || !isFinite(v)) ? '—' : v.toFixed(3);
const cell = (text) => String(text).replace(/\|/g, '\\|').replace(/\n/g, ' ');
const rendered = rows.filter((r) => r.status !== 'katex-error');
const within = rendered.filter((r) => r.status === 'within');
const errors = rendered.filter((r) => r.status === 'our-error');
const bySource = {};
for (const r of rendered) {
    const s = bySource[r.formula.source] || (bySource[r.formula.source] = {total: 0, within: 0, errors: 0});
    s.total++;
    if (r.status === 'within') s.within++;
    if (r.status === 'our-error') s.errors++;
}
let md = `# KaTeX (Chromium) against our engine at ${size} px\n\n`;
md += `| corpus | KaTeX renders | we render | within ${tolerance * 100} % (width and height+depth) |\n|---|---|---|---|\n`;
for (const [source, s] of Object.entries(bySource))
    md += `| ${source} | ${s.total} | ${s.total - s.errors} | ${s.within} (${(100 * s.within / s.total).toFixed(1)} %) |\n`;
md += `| **all** | ${rendered.length} | ${rendered.length - errors.length} | ${within.length} (${(100 * within.length / rendered.length).toFixed(1)} %) |\n\n`;
md += '| id | corpus | name | width | height+depth | ascent | depth | KaTeX w×(h+d) px | TeX |\n|---|---|---|---|---|---|---|---|---|\n';
for (const r of rows) {
    const k = r.katex;
    const size = k && k.ok ? `${k.width.toFixed(1)}×${(k.ascent + k.descent).toFixed(1)}` : '—';
    const status = r.status === 'katex-error' ? `KaTeX: ${cell(k ? k.error : 'missing')}`
                 : r.status === 'our-error' ? `ours: ${cell(r.ours ? r.ours.error : 'missing')}` : '';
    md += `| ${r.formula.id} | ${r.formula.source} | ${cell(r.formula.name)} | ${fmt(r.widthRatio)} | ${fmt(r.heightRatio)} | ${fmt(r.ascentRatio)} | ${fmt(r.depthRatio)} | ${size} | \`${cell(r.formula.tex).slice(0, 90)}\` ${status} |\n`;
}
fs.writeFileSync(path.join(outDir, 'table.md'), md);

const url = (file) => 'file://' + path.resolve(katexDir, file);
const mhchem = fs.existsSync(path.resolve(katexDir, 'contrib/mhchem.min.js')) ? 'contrib/mhchem.min.js' : 'contrib/mhchem.js';
const perSheet = Number(process.env.SHEET_ROWS || 25);
const sheetRows = rows.filter((r) => r.status !== 'katex-error');
const sheets = [];
for (let start = 0; start < sheetRows.length; start += perSheet) {
    const part = sheetRows.slice(start, start + perSheet);
    let height = 40;
    for (const r of part) {
        const kh = r.katex && r.katex.ok ? r.katex.ascent + r.katex.descent : size;
        const oh = r.ours && r.ours.ok ? r.ours.ascent + r.ours.descent + 4 : size;
        height += Math.max(kh, oh, size * 1.5) + 30;
    }
    const items = part.map((r) => `<tr><td class="id">${r.formula.id}<br>w ${fmt(r.widthRatio)}<br>h ${fmt(r.heightRatio)}</td>
<td class="k" data-tex="${encodeURIComponent(r.formula.tex)}"></td>
<td>${r.status === 'our-error' ? `<span class="err">${cell(r.ours ? r.ours.error : '')}</span>` : `<img src="file://${path.resolve(r.picture)}">`}</td></tr>`).join('\n');
    const name = `sheet-${String(sheets.length + 1).padStart(2, '0')}`;
    fs.writeFileSync(path.join(outDir, `${name}.html`), `<!DOCTYPE html><html><head><meta charset="utf-8">
<link rel="stylesheet" href="${url('katex.min.css')}"><script src="${url('katex.min.js')}"></script><script src="${url(mhchem)}"></script>
<style>body{margin:8px;font:12px sans-serif;background:#fff;color:#282B2A} table{border-collapse:collapse}
td{border-bottom:1px solid #ddd;padding:6px 10px;vertical-align:middle} .id{color:#777;width:70px}
.k .katex{font-size:${size}px} .k .katex-display{margin:0;text-align:left} .k .katex-display>.katex{text-align:left}
.err{color:#b00} th{text-align:left;color:#777}</style></head><body>
<table><tr><th>formula</th><th>KaTeX 0.16 (Chromium)</th><th>ours</th></tr>${items}</table>
<script>for (const td of document.querySelectorAll('td.k')) { try { katex.render(decodeURIComponent(td.dataset.tex), td,
{displayMode: true, throwOnError: true, strict: 'ignore'}); } catch (e) { td.textContent = e.message; } }</script>
</body></html>`);
    sheets.push({name, height: Math.ceil(height)});
}
fs.writeFileSync(path.join(outDir, 'sheets.txt'), sheets.map((s) => `${s.name} ${s.height}`).join('\n') + '\n');
console.log(`${rendered.length} formulas KaTeX renders: ${rendered.length - errors.length} without error, ` +
            `${within.length} (${(100 * within.length / rendered.length).toFixed(1)} %) within ${tolerance * 100} %`);
