// The per-run cooking context a family's build.mjs receives: rasterising through the pool, and
// writers for every resource kind in the shared format. Files are only rewritten when their bytes
// change, and a manifest per family lets a later run delete what the family no longer makes.
import fs from 'node:fs';
import path from 'node:path';
import { RasterPool, defaultJobs } from './pool.mjs';
import { encodePng } from './image.mjs';
import { checkSliceBorder } from './slice.mjs';

export class Cook {
  // out: resource root; state: folder for the cache, manifests and stamps (null = none);
  // family: name used in messages and the manifest.
  constructor({ out, state = null, jobs = defaultJobs(), family = 'cook' }) {
    if (!out) throw new Error('no --out resource root given');
    this.out = path.resolve(out);
    this.state = state ? path.resolve(state) : null;
    this.family = family;
    this.pool = new RasterPool({ jobs, cacheDir: this.state ? path.join(this.state, 'cache') : null });
    this.written = new Set();
    this.changed = 0;
  }

  // Resolves a resource-relative file name inside the root, refusing anything that escapes it.
  file(rel) {
    const full = path.resolve(this.out, rel);
    if (full !== this.out && !full.startsWith(this.out + path.sep)) throw new Error(`output path escapes the resource root: ${rel}`);
    return full;
  }

  writeFile(rel, data) {
    const full = this.file(rel);
    const key = path.relative(this.out, full);
    if (this.written.has(key)) throw new Error(`${rel} written twice in one cook`);
    this.written.add(key);
    const buf = Buffer.isBuffer(data) ? data : Buffer.from(data);
    try {
      const old = fs.readFileSync(full);
      if (old.equals(buf)) return false;
    } catch { /* new file */ }
    fs.mkdirSync(path.dirname(full), { recursive: true });
    const tmp = `${full}.${process.pid}.tmp`;
    fs.writeFileSync(tmp, buf);
    fs.renameSync(tmp, full);
    this.changed++;
    return true;
  }

  copyFile(src, rel) {
    let data;
    try { data = fs.readFileSync(src); } catch { throw new Error(`${src}: cannot read`); }
    return this.writeFile(rel, data);
  }

  // svg text -> image; label names the source in errors (a file path or item name).
  raster(svg, opts = {}, label = 'SVG') { return this.pool.rasterize(svg, opts, label); }

  async rasterFile(svgFile, opts = {}) {
    let svg;
    try { svg = fs.readFileSync(svgFile, 'utf8'); } catch { throw new Error(`${svgFile}: cannot read`); }
    return this.pool.rasterize(svg, opts, svgFile);
  }

  async writePng(rel, img) {
    const png = img.width * img.height > 65536 ? await this.pool.encodePng(img) : encodePng(img);
    return this.writeFile(rel, png);
  }

  // Standalone sprite at resource path P: P.png, plus P.sprite.json when border or pivot given.
  // Not trimmed: its pixel size is its size on screen.
  async writeSprite(resPath, img, { border, pivot } = {}) {
    noExt(resPath);
    if (border) checkSliceBorder(`sprite ${resPath}`, border, img.width, img.height);
    await this.writePng(`${resPath}.png`, img);
    if (border || pivot) {
      const meta = {};
      if (border) meta.border = border;
      if (pivot) meta.pivot = pivot;
      this.writeJson(`${resPath}.sprite`, meta);
    }
  }

  // Table / template at resource path P: P.json.
  writeJson(resPath, obj) {
    noExt(resPath);
    return this.writeFile(`${resPath}.json`, `${JSON.stringify(obj, null, 1)}\n`);
  }

  // Animation at P: P.anim.json; frames: [{sprite, duration}], atlas defaults to P.
  writeAnim(resPath, { atlas = resPath, loop = true, frames }) {
    noExt(resPath);
    if (!frames || !frames.length) throw new Error(`animation ${resPath} has no frames`);
    for (const f of frames) {
      if (typeof f.sprite !== 'string' || !(f.duration > 0)) throw new Error(`animation ${resPath}: bad frame ${JSON.stringify(f)}`);
    }
    return this.writeFile(`${resPath}.anim.json`, `${JSON.stringify({ atlas, loop, frames }, null, 1)}\n`);
  }

  // Packs and writes an Atlas (atlas.mjs): P.atlas.json and its pages beside it.
  async writeAtlas(atlas) {
    const { json, pages } = atlas.build();
    const dir = path.posix.dirname(atlas.path);
    await Promise.all(pages.map((page, i) => this.writePng(path.posix.join(dir, json.pages[i]), page)));
    this.writeFile(`${atlas.path}.atlas.json`, `${JSON.stringify(json, null, 1)}\n`);
    return json;
  }

  // Deletes files an earlier run of this family wrote but this one did not, then records the set.
  finish() {
    if (!this.state) return 0;
    // Two families writing one file would overwrite each other on every cook (and one's clean-up
    // could delete the other's file), so a file has exactly one maker.
    const claimed = new Set();
    for (const other of fs.existsSync(this.state) ? fs.readdirSync(this.state) : []) {
      if (!other.endsWith('.files') || other === `${this.family}.files`) continue;
      const theirs = new Set(fs.readFileSync(path.join(this.state, other), 'utf8').split('\n'));
      for (const f of theirs) claimed.add(f);
      const both = [...this.written].filter((f) => theirs.has(f));
      if (both.length) {
        throw new Error(`${both.slice(0, 3).join(', ')}${both.length > 3 ? ' ...' : ''} also written by family "${other.replace(/\.files$/, '')}": each output needs one maker`);
      }
    }
    const manifest = path.join(this.state, `${this.family}.files`);
    let removed = 0;
    try {
      for (const rel of fs.readFileSync(manifest, 'utf8').split('\n')) {
        // A file this family gave up and another family now makes is theirs to keep.
        if (rel && !this.written.has(rel) && !claimed.has(rel)) {
          try { fs.unlinkSync(this.file(rel)); removed++; } catch { /* already gone */ }
        }
      }
    } catch { /* first run */ }
    fs.mkdirSync(this.state, { recursive: true });
    fs.writeFileSync(manifest, `${[...this.written].sort().join('\n')}\n`);
    return removed;
  }
}

function noExt(resPath) {
  if (/\.(png|json|wav|ogg)$/i.test(resPath)) throw new Error(`resource path "${resPath}" must not carry an extension`);
}
