// Joins KaTeX's measures (from Chromium) with ours (noravi-formula-render's JSON lines) and writes
// table.md (ratios per formula, worst first, with a summary) and sheet-NN.html pages that show KaTeX and
// our picture side by side, worst first, for Chromium to screenshot.
//
// Width and height+depth are compared by ink: KaTeX's from a screenshot of its page at twice the size,
// ours from our pictures at twice the size. KaTeX's boxes are TeX metric boxes and ours glyph ink boxes,
// so comparing the boxes would count how each engine accounts for a glyph, not what it draws; the box
// ratios stay in the table for reference.
//
//   node report.js <katex folder> <corpus.json> <katex dom dump> <ours.jsonl> <pictures folder> <px> <out>
//                  <KaTeX page screenshot at scale 2> <our pictures at scale 2>
'use strict';
const fs = require('fs');
const path = require('path');
const {decodePng, inkBox} = require('./ink.js');

const [katexDir, corpusPath, domPath, oursPath, picturesDir, sizeArg, outDir, katexInkPath, oursInkDir] =
    process.argv.slice(2);
const inkScale = 2;
// Ink may leave a cell's box (italic overhang, negative space); the cells are 24 px apart.
const cellMargin = 10;
const size = Number(sizeArg);
const tolerance = 0.05;
const formulas = JSON.parse(fs.readFileSync(corpusPath, 'utf8'));
const dom = fs.readFileSync(domPath, 'utf8');
const match = dom.match(/<pre id="measures"[^>]*>([\s\S]*?)<\/pre>/);
if (!match || match[1].length === 0) {
    console.error('report.js: the KaTeX page wrote no measures (did Chromium run its script?)');
    process.exit(1);
}
const unescape = (text) => text.replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&quot;/g, '"').replace(/&amp;/g, '&');
const katex = new Map(JSON.parse(unescape(match[1])).map((m) => [m.id, m]));
const ours = fs.readFileSync(oursPath, 'utf8').split('\n').filter((l) => l.length > 0).map((l) => JSON.parse(l));
const katexPicture = decodePng(katexInkPath);
const katexInk = (k) => {
    const m = cellMargin;
    const box = inkBox(katexPicture, {left: (k.cell.left - m) * inkScale, right: (k.cell.right + m) * inkScale,
                                      top: (k.cell.top - m) * inkScale, bottom: (k.cell.bottom + m) * inkScale});
    return box && {width: (box.right - box.left) / inkScale, height: (box.bottom - box.top) / inkScale};
};
const oursInk = (id) => {
    const file = path.join(oursInkDir, `${id}.png`);
    if (!fs.existsSync(file)) return null;
    const picture = decodePng(file);
    const box = inkBox(picture, {left: 0, top: 0, right: picture.width, bottom: picture.height});
    return box && {width: (box.right - box.left) / inkScale, height: (box.bottom - box.top) / inkScale};
};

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
        row.boxWidthRatio = o.width / k.width;
        row.boxHeightRatio = (o.ascent + o.descent) / (k.ascent + k.descent);
        row.ascentRatio = o.ascent / k.ascent;
        row.depthRatio = k.descent > 0.5 ? o.descent / k.descent : null;
        const ki = katexInk(k), oi = oursInk(formula.id);
        row.katexInk = ki;
        row.widthRatio = ki && oi ? oi.width / ki.width : ki || oi ? 0 : 1;
        row.heightRatio = ki && oi ? oi.height / ki.height : ki || oi ? 0 : 1;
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
md += 'Ratios ours / KaTeX. Width and height+depth: of the ink. Box columns: the engines\' own boxes (TeX metric ' +
      'boxes for KaTeX, ink boxes of glyphs for us), for reference.\n\n';
md += `| corpus | KaTeX renders | we render | within ${tolerance * 100} % (ink width and height+depth) |\n|---|---|---|---|\n`;
for (const [source, s] of Object.entries(bySource))
    md += `| ${source} | ${s.total} | ${s.total - s.errors} | ${s.within} (${(100 * s.within / s.total).toFixed(1)} %) |\n`;
md += `| **all** | ${rendered.length} | ${rendered.length - errors.length} | ${within.length} (${(100 * within.length / rendered.length).toFixed(1)} %) |\n\n`;
md += '| id | corpus | name | width | height+depth | box width | box height+depth | box ascent | box depth | KaTeX ink w×h px | TeX |\n|---|---|---|---|---|---|---|---|---|---|---|\n';
for (const r of rows) {
    const k = r.katex;
    const size = r.katexInk ? `${r.katexInk.width.toFixed(1)}×${r.katexInk.height.toFixed(1)}` : '—';
    const status = r.status === 'katex-error' ? `KaTeX: ${cell(k ? k.error : 'missing')}`
                 : r.status === 'our-error' ? `ours: ${cell(r.ours ? r.ours.error : 'missing')}` : '';
    md += `| ${r.formula.id} | ${r.formula.source} | ${cell(r.formula.name)} | ${fmt(r.widthRatio)} | ${fmt(r.heightRatio)} | ${fmt(r.boxWidthRatio)} | ${fmt(r.boxHeightRatio)} | ${fmt(r.ascentRatio)} | ${fmt(r.depthRatio)} | ${size} | \`${cell(r.formula.tex).slice(0, 90)}\` ${status} |\n`;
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
