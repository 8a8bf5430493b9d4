// Decorative lettering: outlined text with a gloss band and a white die-cut rim, measured
// and turned into plain paths here so rasterising later needs no fonts.
import fs from 'node:fs';
import path from 'node:path';
import { Resvg } from '@resvg/resvg-js';
import { assetsDir, svgDoc } from './svg.mjs';

export const letterData = JSON.parse(fs.readFileSync(path.join(assetsDir, 'letters.json'), 'utf8'));

// Only the one font file an item uses is handed to the renderer: parsing the large CJK
// collection for every Latin word would dominate the build.
function fontOptions(family) {
  const font = Object.values(letterData.fonts).find((f) => f.family === family);
  const chain = [font, ...(font.fallback ? [letterData.fonts[font.fallback]] : [])];
  for (const f of chain) if (!fs.existsSync(f.file)) throw new Error(`lettering font missing: ${f.file} (install ${f.package})`);
  return { fontFiles: chain.map((f) => f.file), loadSystemFonts: false, defaultFontFamily: family };
}

// A character no loaded font has is drawn as the empty-box glyph; such lettering must fail the
// cook instead of shipping boxes. A private-use character shows what that box looks like.
const boxCache = new Map();
function glyphPaths(ch, family, size) {
  const svg = `<svg xmlns="http://www.w3.org/2000/svg" width="400" height="400"><text x="50" y="300" font-family="${family}" font-size="${size}">${esc(ch)}</text></svg>`;
  return new Resvg(svg, { font: fontOptions(family) }).toString();
}
function checkGlyphs(text, family) {
  if (!boxCache.has(family)) boxCache.set(family, glyphPaths('\uE000', family, 100));
  const box = boxCache.get(family);
  for (const ch of new Set([...text.replace(/\s/g, '')])) {
    // Thai marks sit on their base letter; test them together with it.
    if (/\p{M}/u.test(ch)) continue;
    if (glyphPaths(ch, family, 100) === box) throw new Error(`lettering "${text}": the font ${family} has no glyph for "${ch}"`);
  }
  for (const m of text.matchAll(/.\p{M}+/gu)) {
    if (glyphPaths(m[0], family, 100) === glyphPaths(m[0][0], family, 100)) throw new Error(`lettering "${text}": the font ${family} draws no mark in "${m[0]}"`);
  }
}

const esc = (s) => s.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');

function measure(text, family, size) {
  const svg = `<svg xmlns="http://www.w3.org/2000/svg" width="4000" height="1000"><text x="100" y="600" font-family="${family}" font-size="${size}">${esc(text)}</text></svg>`;
  const box = new Resvg(svg, { font: fontOptions(family) }).getBBox();
  if (!box || !(box.width > 0)) throw new Error(`the font "${family}" draws nothing for "${text}"`);
  return { x: box.x - 100, y: box.y - 600, w: box.width, h: box.height };
}

// Layout of one lettering item; `margin` leaves room for motion in animated frames.
export function letterLayout(text, fontKey, paletteKey, margin = 0) {
  const font = letterData.fonts[fontKey];
  if (!font) throw new Error(`unknown lettering font "${fontKey}"`);
  const [fill, line] = letterData.palettes[paletteKey];
  checkGlyphs(text, font.family);
  let size = [...text].length <= 1 ? letterData.letterSize : letterData.wordSize;
  let m = measure(text, font.family, size);
  if (m.w > letterData.maxWidth) {
    size = Math.floor(size * letterData.maxWidth / m.w);
    m = measure(text, font.family, size);
  }
  const lineW = Math.round(size * 0.11);
  const rimW = Math.round(size * 0.1);
  const pad = Math.ceil(lineW / 2 + rimW + size * 0.06);
  const w = Math.ceil(m.w + 2 * pad + 2 * margin);
  const h = Math.ceil(m.h + 2 * pad + 2 * margin);
  const x = pad + margin - m.x;
  const baseline = pad + margin - m.y;
  return { text, family: font.family, size, fill, line, lineW, rimW, w, h, x, baseline, top: pad + margin, glyphH: m.h };
}

export function letterSvg(L) {
  const t = (attrs) => `<text x="${L.x.toFixed(2)}" y="${L.baseline.toFixed(2)}" font-family="${L.family}" font-size="${L.size}" ${attrs}>${esc(L.text)}</text>`;
  const band0 = L.top + L.glyphH * 0.1, band1 = L.top + L.glyphH * 0.42;
  const defs =
    `<filter id="halo" x="-10%" y="-10%" width="120%" height="130%"><feGaussianBlur stdDeviation="${(L.rimW * 0.45).toFixed(1)}"/></filter>` +
    `<clipPath id="low"><rect x="0" y="${(L.top + L.glyphH * 0.58).toFixed(1)}" width="${L.w}" height="${L.h}"/></clipPath>` +
    `<clipPath id="band"><rect x="0" y="${band0.toFixed(1)}" width="${L.w}" height="${(band1 - band0).toFixed(1)}" rx="${(L.glyphH * 0.1).toFixed(1)}"/></clipPath>`;
  const rimStroke = L.lineW + 2 * L.rimW;
  const body =
    t(`fill="#3a3046" fill-opacity="0.3" stroke="#3a3046" stroke-opacity="0.3" stroke-width="${rimStroke}" stroke-linejoin="round" filter="url(#halo)" transform="translate(0 ${(L.rimW * 0.4).toFixed(1)})"`) +
    t(`fill="#fff" stroke="#fff" stroke-width="${rimStroke}" stroke-linejoin="round" stroke-linecap="round"`) +
    t(`fill="${L.fill}" stroke="${L.line}" stroke-width="${L.lineW}" stroke-linejoin="round" stroke-linecap="round" paint-order="stroke"`) +
    `<g clip-path="url(#low)">${t(`fill="#2a1040" fill-opacity="0.12"`)}</g>` +
    `<g clip-path="url(#band)">${t(`fill="#fff" fill-opacity="0.42"`)}</g>`;
  // Resolving through the renderer turns text into paths, so the cooker needs no fonts.
  return new Resvg(svgDoc(L.w, L.h, body, defs), { font: fontOptions(L.family) }).toString();
}
