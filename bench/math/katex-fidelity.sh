#!/usr/bin/env bash
# Side by side with KaTeX 0.16 in headless Chromium (its own CSS and fonts) at the same pixel size: a table
# of width and height+depth ratios per formula and PNG sheets, worst first. Both sides are measured by
# their ink, read from pictures at twice the pixel size. For developers, not for CI
# (needs Debian's chromium: apt-get install chromium).
#
#   bench/math/katex-fidelity.sh [--size px] [--out folder] [--build folder] [corpus files…]
#
# Corpus files: .tex with one formula per line, or .json lists of {name, tex, options?}. Defaults: the
# student corpus and /work/shared/math-corpus/katex-screenshotter.json.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
size=20
out=/tmp/noravi-katex-fidelity
build="$root/build/test"
katex=${KATEX_DIR:-/usr/share/javascript/katex}
while [[ $# -gt 0 ]]; do
    case "$1" in
    --size) size=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) break ;;
    esac
done
corpora=("$@")
if [[ ${#corpora[@]} -eq 0 ]]; then
    corpora=("$root"/tests/math/corpus/*.tex)
    [[ -f /work/shared/math-corpus/katex-screenshotter.json ]] && corpora+=(/work/shared/math-corpus/katex-screenshotter.json)
fi
renderer="$build/tools/formula-renderer/noravi-formula-render"
[[ -x "$renderer" ]] || { echo "build noravi-formula-render first ($renderer)" >&2; exit 2; }
command -v chromium >/dev/null || { echo "needs chromium (apt-get install chromium)" >&2; exit 2; }
here="$root/bench/math/fidelity"
mkdir -p "$out/ours"
chrome=(chromium --headless --no-sandbox --disable-gpu --hide-scrollbars
        --allow-file-access-from-files --virtual-time-budget=60000)

node "$here/corpus.js" "${corpora[@]}" > "$out/corpus.json"
node "$here/katex-page.js" "$katex" "$out/corpus.json" "$size" > "$out/katex.html"
"${chrome[@]}" --dump-dom "file://$out/katex.html" > "$out/katex-dom.html" 2>/dev/null
# Ink is read from pictures at twice the pixel density on both sides, for edges finer than a pixel.
page_height=$(sed -n 's/.*data-page-height="\([0-9]*\)".*/\1/p' "$out/katex-dom.html" | head -1)
"${chrome[@]}" --force-device-scale-factor=2 --window-size=1600,"${page_height:-2000}" \
    --screenshot="$out/katex-ink.png" "file://$out/katex.html" >/dev/null 2>&1
node -e 'for (const f of require(process.argv[1])) console.log(f.tex)' "$out/corpus.json" > "$out/formulas.txt"
QT_QPA_PLATFORM=offscreen "$renderer" --size "$size" --color black --background white --out-dir "$out/ours" \
    < "$out/formulas.txt" > "$out/ours.jsonl"
QT_QPA_PLATFORM=offscreen "$renderer" --size "$size" --dpr 2 --color black --background white \
    --out-dir "$out/ours-ink" < "$out/formulas.txt" > /dev/null
# The renderer numbers its pictures from 0001 in input order, as corpus.js numbers the formulas.
node "$here/report.js" "$katex" "$out/corpus.json" "$out/katex-dom.html" "$out/ours.jsonl" "$out/ours" "$size" "$out" \
    "$out/katex-ink.png" "$out/ours-ink"
while read -r name height; do
    "${chrome[@]}" --force-device-scale-factor=1 --window-size=1600,"$height" --screenshot="$out/$name.png" "file://$out/$name.html" >/dev/null 2>&1
done < "$out/sheets.txt"
echo "table: $out/table.md; sheets: $out/sheet-*.png"
