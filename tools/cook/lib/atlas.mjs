// Sprite atlas: trimmed sprites packed into pages, described by <path>.atlas.json in the shared
// resource format ({"pages":[...], "sprites":{name:{page,x,y,w,h,offsetX,offsetY,width,height,border?}}}).
// The package's "main" is a UMD file that ESM cannot name into; its ESM build lives beside it.
import { MaxRectsPacker } from 'maxrects-packer/dist/maxrects-packer.mjs';
import { createImage, trim, blit, extrude, opaqueBounds } from './image.mjs';
import { checkSliceBorder } from './slice.mjs';

export class Atlas {
  // path: resource path without extension, e.g. "UI/UI" -> UI/UI.atlas.json + UI/UI_0.png ...
  // maxSize: page side limit; padding: empty pixels between sprites (beyond the extrusion);
  // extrude: edge pixels repeated around each sprite against filtering bleed.
  constructor(path, { maxSize = 2048, padding = 1, extrude: ext = 1 } = {}) {
    if (!path || /\.[a-z]+$/i.test(path)) throw new Error(`atlas path "${path}" must have no extension`);
    this.path = path;
    this.maxSize = maxSize;
    this.padding = padding;
    this.extrude = ext;
    this.entries = new Map();
  }

  // image: straight-alpha RGBA. Options: border [l,b,r,t] for sliced display, leaving a centre on
  // both axes (such sprites are not trimmed, so the border keeps meaning the untrimmed edges); trim (default true); allowEmpty
  // (default false: a blank sprite is almost always a broken source, so it fails the cook).
  add(name, image, { border, trim: doTrim = true, allowEmpty = false, source } = {}) {
    const label = source ? `${source}: ` : '';
    if (this.entries.has(name)) throw new Error(`${label}atlas ${this.path}: sprite "${name}" added twice`);
    if (!allowEmpty && !opaqueBounds(image)) throw new Error(`${label}atlas ${this.path}: sprite "${name}" is blank`);
    if (border) checkSliceBorder(`${label}sprite "${name}"`, border, image.width, image.height);
    const t = border || !doTrim
      ? { image, offsetX: 0, offsetY: 0, width: image.width, height: image.height }
      : trim(image);
    if (t.image.width + 2 * this.extrude > this.maxSize || t.image.height + 2 * this.extrude > this.maxSize) {
      throw new Error(`${label}sprite "${name}" (${t.image.width}x${t.image.height}) does not fit a ${this.maxSize} page`);
    }
    this.entries.set(name, { ...t, border });
  }

  get size() { return this.entries.size; }

  // Packs and returns { json, pages: [image] } without writing anything.
  build() {
    if (!this.entries.size) throw new Error(`atlas ${this.path} has no sprites`);
    const e = this.extrude;
    const packer = new MaxRectsPacker(this.maxSize, this.maxSize, this.padding, {
      smart: true, pot: false, square: false, allowRotation: false, border: 0,
    });
    // Biggest first packs tighter and, with a stable name order, gives the same layout each cook.
    const items = [...this.entries.entries()]
      .sort((a, b) => (b[1].image.height - a[1].image.height) || (b[1].image.width - a[1].image.width) || (a[0] < b[0] ? -1 : 1))
      .map(([name, t]) => ({ width: t.image.width + 2 * e, height: t.image.height + 2 * e, data: name }));
    packer.addArray(items);
    const base = this.path.split('/').pop();
    const pages = [];
    const sprites = {};
    packer.bins.forEach((bin, pageIndex) => {
      const page = createImage(bin.width, bin.height);
      for (const r of bin.rects) {
        const t = this.entries.get(r.data);
        const x = r.x + e, y = r.y + e;
        blit(page, t.image, x, y);
        if (e) extrude(page, x, y, t.image.width, t.image.height, e);
        const s = { page: pageIndex, x, y, w: t.image.width, h: t.image.height,
          offsetX: t.offsetX, offsetY: t.offsetY, width: t.width, height: t.height };
        if (t.border) s.border = t.border;
        sprites[r.data] = s;
      }
      pages.push(page);
    });
    const ordered = {};
    for (const name of [...Object.keys(sprites)].sort()) ordered[name] = sprites[name];
    return { json: { pages: pages.map((_, i) => `${base}_${i}.png`), sprites: ordered }, pages };
  }
}
