// Contact sheets of cooked art, for looking at it: one PNG per atlas (every sprite rebuilt at its
// untrimmed size, in a labelled grid cell on a checkerboard) and one for the standalone images of
// each folder.
//   node tools/cook/contact-sheet.mjs --root build/bin/resources --out build/contact-sheets [UI ...]
// The optional arguments are folders (resource paths) to limit the sheets to; default: all.
import fs from 'node:fs';
import path from 'node:path';
import { createImage, composite, crop, decodePng, encodePng, rasterizeSync, svgDoc, xmlEscape, FONTS } from './lib/index.mjs';

const args = process.argv.slice(2);
let root = null, out = null;
const only = [];
for (let i = 0; i < args.length; i++) {
  if (args[i] === '--root') root = args[++i];
  else if (args[i] === '--out') out = args[++i];
  else only.push(args[i].replace(/\/$/, ''));
}
if (!root || !out) {
  console.error('usage: contact-sheet.mjs --root <resource root> --out <folder> [resource folders...]');
  process.exit(2);
}
fs.mkdirSync(out, { recursive: true });

function walk(dir, acc = []) {
  for (const e of fs.readdirSync(dir, { withFileTypes: true })) {
    const p = path.join(dir, e.name);
    if (e.isDirectory()) walk(p, acc); else acc.push(p);
  }
  return acc;
}

const files = walk(root).map((f) => path.relative(root, f).split(path.sep).join('/'))
  .filter((f) => !only.length || only.some((o) => f.startsWith(`${o}/`)));
const atlases = files.filter((f) => f.endsWith('.atlas.json'));
const atlasPages = new Set();
for (const a of atlases) {
  const j = JSON.parse(fs.readFileSync(path.join(root, a), 'utf8'));
  for (const p of j.pages) atlasPages.add(path.posix.join(path.posix.dirname(a), p));
}

const labelFont = FONTS.sans.file;
function label(text, w) {
  const s = svgDoc(w, 22, `<text x="${w / 2}" y="16" font-family="Noto Sans" font-size="14" font-weight="bold" text-anchor="middle" fill="#3a2d52">${xmlEscape(text)}</text>`);
  return rasterizeSync(s, { width: w, height: 22, fonts: [labelFont] });
}

function scaleToFit(img, w, h) {
  const k = Math.min(1, w / img.width, h / img.height);
  if (k === 1) return img;
  const W = Math.max(1, Math.round(img.width * k)), H = Math.max(1, Math.round(img.height * k));
  const o = createImage(W, H);
  for (let y = 0; y < H; y++) {
    for (let x = 0; x < W; x++) {
      const sx = Math.min(img.width - 1, Math.floor(x / k)), sy = Math.min(img.height - 1, Math.floor(y / k));
      img.data.copy(o.data, (y * W + x) * 4, (sy * img.width + sx) * 4, (sy * img.width + sx) * 4 + 4);
    }
  }
  return o;
}

function sheet(title, items, cell, cols) {
  const rows = Math.ceil(items.length / cols);
  const W = cols * cell, H = rows * (cell + 22) + 40;
  const img = createImage(W, H);
  for (let y = 0; y < H; y++) {
    for (let x = 0; x < W; x++) {
      const i = (y * W + x) * 4, c = ((x >> 4) + (y >> 4)) & 1 ? 236 : 250;
      img.data[i] = c; img.data[i + 1] = c; img.data[i + 2] = c + 3; img.data[i + 3] = 255;
    }
  }
  composite(img, rasterizeSync(svgDoc(W, 40, `<text x="10" y="28" font-family="Noto Sans" font-size="22" font-weight="bold" fill="#3a2d52">${xmlEscape(title)}</text>`), { width: W, height: 40, fonts: [labelFont] }), 0, 0);
  items.forEach(({ name, image }, n) => {
    const cx = (n % cols) * cell, cy = 40 + Math.floor(n / cols) * (cell + 22);
    const fit = scaleToFit(image, cell - 8, cell - 8);
    composite(img, fit, cx + Math.floor((cell - fit.width) / 2), cy + Math.floor((cell - fit.height) / 2));
    composite(img, label(name, cell), cx, cy + cell);
  });
  return img;
}

const written = [];
for (const a of atlases) {
  const j = JSON.parse(fs.readFileSync(path.join(root, a), 'utf8'));
  const pages = j.pages.map((p) => decodePng(fs.readFileSync(path.join(root, path.posix.dirname(a), p))));
  // Name order (the JSON lists integer-like names first).
  const items = Object.entries(j.sprites).sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0)).map(([name, s]) => {
    const full = createImage(s.width, s.height);
    composite(full, crop(pages[s.page], s.x, s.y, s.w, s.h), s.offsetX, s.offsetY);
    return { name, image: full };
  });
  const file = path.join(out, `${a.replace(/\.atlas\.json$/, '').replace(/\//g, '_')}.atlas.png`);
  fs.writeFileSync(file, encodePng(sheet(`${a}  (${items.length} sprites, ${pages.length} page(s))`, items, 150, 12)));
  written.push(file);
}

const byDir = new Map();
for (const f of files) {
  if (!f.endsWith('.png') || atlasPages.has(f)) continue;
  const dir = path.posix.dirname(f);
  if (!byDir.has(dir)) byDir.set(dir, []);
  byDir.get(dir).push(f);
}
// Folders with only a few images (icon size folders) join their top folder's sheet.
for (const [dir, list] of [...byDir]) {
  const top = dir.split('/')[0];
  if (list.length < 4 && dir !== top) {
    if (!byDir.has(top)) byDir.set(top, []);
    byDir.get(top).push(...list);
    byDir.delete(dir);
  }
}
for (const [dir, list] of byDir) {
  list.sort();
  const items = list.map((f) => {
    const image = decodePng(fs.readFileSync(path.join(root, f)));
    return { name: `${path.posix.relative(dir, f).replace(/\.png$/, '')} ${image.width}x${image.height}`, image };
  });
  const big = items.some((i) => i.image.width > 400);
  const file = path.join(out, `${dir.replace(/\//g, '_')}.images.png`);
  fs.writeFileSync(file, encodePng(sheet(`${dir}/  (${items.length} images)`, items, big ? 300 : 160, big ? 6 : 10)));
  written.push(file);
}
for (const f of written) console.log(f);
