// Ink boxes read from PNG pixels, so that both engines are measured the same way: what is drawn, not how
// each engine accounts for it (KaTeX's boxes are TeX metric boxes, ours are glyph ink boxes).
//
// Only what Chromium and Qt write is read: 8-bit, non-interlaced, grey or RGB with or without alpha,
// composited on white.
'use strict';
const fs = require('fs');
const zlib = require('zlib');

function decodePng(file) {
    const data = fs.readFileSync(file);
    let offset = 8;
    let width = 0, height = 0, colorType = 0, depth = 0, interlace = 0;
    const idat = [];
    while (offset < data.length) {
        const length = data.readUInt32BE(offset);
        const type = data.toString('ascii', offset + 4, offset + 8);
        const body = data.subarray(offset + 8, offset + 8 + length);
        if (type === 'IHDR') {
            width = body.readUInt32BE(0);
            height = body.readUInt32BE(4);
            depth = body[8];
            colorType = body[9];
            interlace = body[12];
        } else if (type === 'IDAT') {
            idat.push(body);
        } else if (type === 'IEND') {
            break;
        }
        offset += 12 + length;
    }
    const channels = {0: 1, 2: 3, 4: 2, 6: 4}[colorType];
    if (depth !== 8 || interlace !== 0 || !channels)
        throw new Error(`${file}: unsupported PNG (depth ${depth}, colour type ${colorType}, interlace ${interlace})`);
    const raw = zlib.inflateSync(Buffer.concat(idat));
    const stride = width * channels;
    const pixels = Buffer.alloc(stride * height);
    for (let y = 0; y < height; ++y) {
        const filter = raw[y * (stride + 1)];
        const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
        const out = pixels.subarray(y * stride, (y + 1) * stride);
        const prev = y > 0 ? pixels.subarray((y - 1) * stride, y * stride) : Buffer.alloc(stride);
        for (let x = 0; x < stride; ++x) {
            const a = x >= channels ? out[x - channels] : 0;
            const b = prev[x];
            const c = x >= channels ? prev[x - channels] : 0;
            let predictor = 0;
            if (filter === 1) predictor = a;
            else if (filter === 2) predictor = b;
            else if (filter === 3) predictor = (a + b) >> 1;
            else if (filter === 4) {
                const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
                predictor = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            }
            out[x] = (line[x] + predictor) & 0xff;
        }
    }
    // Coverage 0..1 per pixel: how far the darkest channel is from white, after compositing on white.
    const coverage = new Float32Array(width * height);
    for (let i = 0; i < width * height; ++i) {
        const p = i * channels;
        const alpha = channels === 4 ? pixels[p + 3] / 255 : channels === 2 ? pixels[p + 1] / 255 : 1;
        const darkest = channels >= 3 ? Math.min(pixels[p], pixels[p + 1], pixels[p + 2]) : pixels[p];
        coverage[i] = alpha * (1 - darkest / 255);
    }
    return {width, height, coverage};
}

// The ink box of a rectangle of the picture, in pixels with sub-pixel edges: an edge row or column that is
// only partly covered counts for its strongest coverage, so antialiased edges compare across engines.
function inkBox(picture, rect, threshold = 0.06) {
    const x0 = Math.max(0, Math.floor(rect.left)), x1 = Math.min(picture.width, Math.ceil(rect.right));
    const y0 = Math.max(0, Math.floor(rect.top)), y1 = Math.min(picture.height, Math.ceil(rect.bottom));
    const rows = new Float32Array(y1 - y0), columns = new Float32Array(x1 - x0);
    for (let y = y0; y < y1; ++y) {
        for (let x = x0; x < x1; ++x) {
            const c = picture.coverage[y * picture.width + x];
            if (c < threshold) continue;
            rows[y - y0] = Math.max(rows[y - y0], c);
            columns[x - x0] = Math.max(columns[x - x0], c);
        }
    }
    const first = (a) => a.findIndex((v) => v > 0);
    const last = (a) => { for (let i = a.length - 1; i >= 0; --i) if (a[i] > 0) return i; return -1; };
    const top = first(rows), bottom = last(rows), left = first(columns), right = last(columns);
    if (top < 0 || left < 0) return null;
    return {
        left: x0 + left + (1 - columns[left]),
        right: x0 + right + columns[right],
        top: y0 + top + (1 - rows[top]),
        bottom: y0 + bottom + rows[bottom],
    };
}

module.exports = {decodePng, inkBox};
