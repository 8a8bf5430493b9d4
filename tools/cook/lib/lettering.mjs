// Bubbly sticker lettering drawn from the cook-time fonts: a white die-cut rim, a thick dark
// outline in the letter's own hue, a flat fill with one cel shade on the lower part, and a
// white gloss band across the top. Used for the title art and word stickers.
import fs from 'node:fs';
import { execFileSync } from 'node:child_process';
import { xmlEscape, svgDoc } from './svg.mjs';
import { trim, createImage, blit } from './image.mjs';

// Fonts the cooker may draw with (Debian packages in tools/deps/assets.txt). Family names are
// what the font files declare.
export const FONTS = {
  cherrybomb: { file: '/usr/share/fonts/opentype/cherrybomb/CherryBomb-Regular.otf', family: 'Cherry Bomb One' },
  comfortaa: { file: '/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf', family: 'Comfortaa' },
  mplus: { file: '/usr/share/fonts/opentype/mplus/Mplus1-Black.otf', family: 'M PLUS 1' },
  cjk: { file: '/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc', family: 'Noto Sans CJK JP' },
  thai: { file: '/usr/share/fonts/truetype/noto/NotoLoopedThai-Bold.ttf', family: 'Noto Looped Thai' },
  sans: { file: '/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf', family: 'Noto Sans' },
};

export function fontFile(key) {
  const f = FONTS[key];
  if (!f) throw new Error(`unknown cook font "${key}"`);
  if (!fs.existsSync(f.file)) throw new Error(`font file ${f.file} missing: install the packages of tools/deps/assets.txt`);
  return f.file;
}

// Characters a font file covers, from fontconfig's own reading of it (first face of a collection).
const coverage = new Map();
function covered(file) {
  if (!coverage.has(file)) {
    let text;
    try {
      text = execFileSync('fc-query', ['--index', '0', '--format', '%{charset}', file], { encoding: 'utf8' });
    } catch (err) {
      throw new Error(`fc-query cannot read ${file}: ${err.message}`);
    }
    const ranges = text.trim().split(/\s+/).filter(Boolean).map((r) => r.split('-').map((h) => parseInt(h, 16)))
      .map(([a, b]) => [a, b ?? a]);
    coverage.set(file, ranges);
  }
  return coverage.get(file);
}

// The characters of `text` that none of `files` can draw (spaces aside). resvg would draw them
// as empty boxes, so lettering checks first.
export function missingGlyphs(text, files) {
  const sets = files.map(covered);
  return [...new Set([...text])].filter((ch) => {
    if (/\s/.test(ch)) return false;
    const cp = ch.codePointAt(0);
    return !sets.some((ranges) => ranges.some(([a, b]) => cp >= a && cp <= b));
  });
}

let uid = 0;

// SVG body (no <svg> root) of one line of lettering centred on (x, baseline y).
// o: text, family, size, fill, shade, line, rim ('none' for no rim), gloss (opacity, 0 = none),
// lineWidth, rimWidth, spacing (letter-spacing), weight, shadow (opacity of a soft drop below);
// embolden (extra stroke on the fill, pixels); renderLettering adds gloss (0..1), glossDepth
// (crescent thickness, in font sizes) and glossBand (the top fraction of the line that shines).
export function letteringBody(o) {
  const id = `lt${uid++}`;
  const size = o.size;
  const lw = o.lineWidth ?? size * 0.09;
  const rw = o.rimWidth ?? size * 0.08;
  const text = xmlEscape(o.text);
  const attrs = `x="${o.x}" y="${o.y}" font-family="${xmlEscape(o.family)}" font-size="${size}" ` +
    `font-weight="${o.weight ?? 'normal'}" text-anchor="middle" letter-spacing="${o.spacing ?? 0}"`;
  const t = (extra) => `<text ${attrs} ${extra}>${text}</text>`;
  const top = o.y - size * 0.8, bottom = o.y + size * 0.15;
  const parts = [];
  const join = 'stroke-linejoin="round" stroke-linecap="round"';
  if (o.fillOnly) return t(`fill="#ffffff"${o.embolden ? ` stroke="#ffffff" stroke-width="${o.embolden}" ${join}` : ''}`);
  parts.push(`<defs><clipPath id="${id}c">${t('')}</clipPath>` +
    `<linearGradient id="${id}g" x1="0" y1="${top}" x2="0" y2="${bottom}" gradientUnits="userSpaceOnUse">` +
    `<stop offset="0" stop-color="${o.fill}"/><stop offset="0.62" stop-color="${o.fill}"/>` +
    `<stop offset="0.62" stop-color="${o.shade}"/><stop offset="1" stop-color="${o.shade}"/></linearGradient></defs>`);
  if (o.shadow) parts.push(`<g transform="translate(0 ${size * 0.06})" opacity="${o.shadow}">${t(`fill="#2a1f3d" stroke="#2a1f3d" stroke-width="${2 * (lw + rw)}" ${join}`)}</g>`);
  if (o.rim !== 'none') parts.push(t(`fill="${o.rim || '#ffffff'}" stroke="${o.rim || '#ffffff'}" stroke-width="${2 * (lw + rw)}" ${join}`));
  parts.push(t(`fill="${o.line}" stroke="${o.line}" stroke-width="${2 * lw}" ${join}`));
  // embolden: thin fonts get their fill stroked too, so their strokes read as bubbly as a
  // display face's.
  const bold = o.embolden ? `stroke="url(#${id}g)" stroke-width="${o.embolden}" ${join}` : '';
  if (!o.fillOnly) parts.push(t(`fill="url(#${id}g)" ${bold}`));
  return parts.join('');
}

// Rasterises one line of lettering and returns it trimmed, with `pad` transparent pixels round.
// The canvas is sized generously from the text length and then trimmed, so no font metrics are
// needed here.
export async function renderLettering(cook, o, label = `lettering "${o.text}"`) {
  const missing = missingGlyphs(o.text, o.fonts || []);
  if (missing.length) throw new Error(`${label}: the fonts ${(o.fonts || []).join(', ') || '(none)'} lack glyphs for "${missing.join('')}"`);
  const size = o.size;
  const w = Math.ceil(size * (1.2 * [...o.text].length + 2));
  const h = Math.ceil(size * 2.2);
  const at = { ...o, x: w / 2, y: h * 0.62 };
  const [img, mask] = await Promise.all([
    cook.raster(svgDoc(w, h, letteringBody(at)), { width: w, height: h, fonts: o.fonts }, label),
    cook.raster(svgDoc(w, h, letteringBody({ ...at, fillOnly: true })), { width: w, height: h, fonts: o.fonts }, label),
  ]);
  addGloss(img, mask, size, o.gloss ?? 0.7, o.glossDepth ?? 0.05, o.glossBand ?? 1);
  const t = trim(img);
  if (t.empty) throw new Error(`${label}: renders blank (font lacks these glyphs?)`);
  const pad = o.pad ?? 0;
  const out = createImage(t.image.width + 2 * pad, t.image.height + 2 * pad);
  blit(out, t.image, pad, pad);
  return out;
}

// The gloss: inside each letter, the letter moved down a little minus the letter moved down
// further leaves a thin crescent along every top edge, the "wet" highlight of sticker letters.
// Done on pixels because resvg does not clip text-in-groups reliably.
function addGloss(img, mask, size, strength, depth, band) {
  if (!(strength > 0)) return;
  const { width: w, height: h } = img;
  const a = Math.max(1, Math.round(size * 0.04)), b = a + Math.max(1, Math.round(size * depth)), dx = Math.round(size * 0.02);
  const m = (x, y) => (x < 0 || y < 0 || x >= w || y >= h ? 0 : mask.data[(y * w + x) * 4 + 3] / 255);
  // glossBand < 1 keeps the shine to the top part of the line (many-stroked scripts would
  // otherwise look striped).
  let top = 0, bottom = h - 1;
  while (top < h && ![...Array(w).keys()].some((x) => m(x, top))) top++;
  while (bottom > top && ![...Array(w).keys()].some((x) => m(x, bottom))) bottom--;
  const limit = top + (bottom - top) * band;
  for (let y = 0; y < Math.min(h, limit); y++) {
    for (let x = 0; x < w; x++) {
      const here = m(x, y);
      if (!here) continue;
      const g = strength * here * m(x, y - a) * (1 - m(x - dx, y - b));
      if (g <= 0) continue;
      const i = (y * w + x) * 4;
      for (let c = 0; c < 3; c++) img.data[i + c] = Math.round(img.data[i + c] * (1 - g) + 255 * g);
    }
  }
}
