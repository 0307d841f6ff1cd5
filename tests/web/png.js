// A small PNG reader for the browser stage: 8-bit grey, RGB, palette and RGBA pictures without
// interlacing (what Chromium's screenshots and ImageMagick's import write), as RGBA bytes.
'use strict';
const zlib = require('zlib');

function paeth(a, b, c) {
    const p = a + b - c;
    const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

function readPng(buffer, name) {
    const fail = (why) => { throw new Error(`${name}: ${why}`); };
    if (buffer.readUInt32BE(0) !== 0x89504e47) fail('not a PNG file');
    let offset = 8, width = 0, height = 0, depth = 0, type = 0, interlace = 0;
    let palette = null;
    const data = [];
    while (offset < buffer.length) {
        const length = buffer.readUInt32BE(offset);
        const kind = buffer.toString('ascii', offset + 4, offset + 8);
        const body = buffer.subarray(offset + 8, offset + 8 + length);
        if (kind === 'IHDR') {
            width = body.readUInt32BE(0);
            height = body.readUInt32BE(4);
            depth = body[8];
            type = body[9];
            interlace = body[12];
        } else if (kind === 'PLTE') {
            palette = body;
        } else if (kind === 'IDAT') {
            data.push(body);
        }
        offset += 12 + length;
    }
    const channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[type];
    if (depth !== 8 || interlace !== 0 || !channels) fail(`unsupported PNG (depth ${depth}, type ${type})`);
    const raw = zlib.inflateSync(Buffer.concat(data));
    const stride = width * channels;
    const rows = Buffer.alloc(stride * height);
    for (let y = 0; y < height; ++y) {
        const filter = raw[y * (stride + 1)];
        const src = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
        const row = rows.subarray(y * stride, (y + 1) * stride);
        const up = y > 0 ? rows.subarray((y - 1) * stride, y * stride) : Buffer.alloc(stride);
        for (let i = 0; i < stride; ++i) {
            const a = i >= channels ? row[i - channels] : 0;
            const b = up[i];
            const c = i >= channels ? up[i - channels] : 0;
            const predictor = [0, a, b, (a + b) >> 1, paeth(a, b, c)][filter];
            if (predictor === undefined) fail(`bad filter ${filter} in row ${y}`);
            row[i] = (src[i] + predictor) & 255;
        }
    }
    const rgba = Buffer.alloc(width * height * 4);
    for (let p = 0; p < width * height; ++p) {
        const s = p * channels;
        let r, g, b, alpha = 255;
        if (type === 3) {
            r = palette[rows[s] * 3]; g = palette[rows[s] * 3 + 1]; b = palette[rows[s] * 3 + 2];
        } else if (channels <= 2) {
            r = g = b = rows[s];
            if (channels === 2) alpha = rows[s + 1];
        } else {
            r = rows[s]; g = rows[s + 1]; b = rows[s + 2];
            if (channels === 4) alpha = rows[s + 3];
        }
        rgba[p * 4] = r; rgba[p * 4 + 1] = g; rgba[p * 4 + 2] = b; rgba[p * 4 + 3] = alpha;
    }
    return {width, height, rgba};
}

// The 480 x 272 canvas read back from a picture of it at a whole scale: each canvas pixel is the
// window pixel at the middle of its square.
function canvasPixels(picture, scale, name) {
    if (picture.width < 480 * scale || picture.height < 272 * scale)
        throw new Error(`${name}: ${picture.width} x ${picture.height} is smaller than the canvas at ${scale}x`);
    const out = Buffer.alloc(480 * 272 * 3);
    const half = Math.floor(scale / 2);
    for (let y = 0; y < 272; ++y)
        for (let x = 0; x < 480; ++x) {
            const s = ((y * scale + half) * picture.width + x * scale + half) * 4;
            out[(y * 480 + x) * 3] = picture.rgba[s];
            out[(y * 480 + x) * 3 + 1] = picture.rgba[s + 1];
            out[(y * 480 + x) * 3 + 2] = picture.rgba[s + 2];
        }
    return out;
}

module.exports = {readPng, canvasPixels};
