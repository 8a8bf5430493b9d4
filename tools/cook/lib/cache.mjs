// Content-addressed store of rasterised images, so an unchanged SVG (same text, size, fonts and
// renderer version) is never rasterised twice across builds. Entries are raw RGBA, deflated.
import { createHash } from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const RESVG_VERSION = require('@resvg/resvg-js/package.json').version;
const FORMAT = 1; // bump when the stored pixels would change for the same key

const fontStamps = new Map();
function fontStamp(file) {
  if (!fontStamps.has(file)) {
    let st;
    try { st = fs.statSync(file); } catch { throw new Error(`font file not found: ${file}`); }
    fontStamps.set(file, `${file}:${st.size}:${st.mtimeMs}`);
  }
  return fontStamps.get(file);
}

export function rasterKey(svg, opts = {}) {
  const h = createHash('sha256');
  h.update(`pw-raster/${FORMAT}/resvg-${RESVG_VERSION}\n`);
  h.update(JSON.stringify({ width: opts.width || 0, height: opts.height || 0, defaultFont: opts.defaultFont || '' }));
  for (const f of opts.fonts || []) h.update(`\n${fontStamp(f)}`);
  h.update('\n');
  h.update(svg);
  return h.digest('hex');
}

export class RasterCache {
  constructor(dir) {
    this.dir = dir;
    this.hits = 0;
    this.misses = 0;
  }
  #file(key) { return path.join(this.dir, key.slice(0, 2), `${key.slice(2)}.rgba.z`); }
  get(key) {
    if (!this.dir) return null;
    let buf;
    try { buf = fs.readFileSync(this.#file(key)); } catch { this.misses++; return null; }
    try {
      const raw = zlib.inflateSync(buf);
      const width = raw.readUInt32LE(0), height = raw.readUInt32LE(4);
      const data = raw.subarray(8);
      if (data.length !== width * height * 4) throw new Error('size');
      this.hits++;
      return { width, height, data: Buffer.from(data) };
    } catch {
      this.misses++;
      return null; // a torn or foreign entry: rasterise again and overwrite it
    }
  }
  // Opaque byte blobs (encoded PNGs) under their own kind folder.
  getBytes(kind, key) {
    if (!this.dir) return null;
    try {
      const b = fs.readFileSync(path.join(this.dir, kind, key.slice(0, 2), key.slice(2)));
      this.hits++;
      return b;
    } catch {
      return null;
    }
  }
  putBytes(kind, key, bytes) {
    if (!this.dir) return;
    const file = path.join(this.dir, kind, key.slice(0, 2), key.slice(2));
    fs.mkdirSync(path.dirname(file), { recursive: true });
    const tmp = `${file}.${process.pid}.tmp`;
    fs.writeFileSync(tmp, bytes);
    fs.renameSync(tmp, file);
  }
  put(key, img) {
    if (!this.dir) return;
    const file = this.#file(key);
    fs.mkdirSync(path.dirname(file), { recursive: true });
    const head = Buffer.alloc(8);
    head.writeUInt32LE(img.width, 0);
    head.writeUInt32LE(img.height, 4);
    const tmp = `${file}.${process.pid}.tmp`;
    fs.writeFileSync(tmp, zlib.deflateSync(Buffer.concat([head, img.data]), { level: 1 }));
    fs.renameSync(tmp, file);
  }
}
