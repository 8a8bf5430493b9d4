// The scene catalogue: every row of the tables B..F with its code, sizes, touch box, start
// position and the SVG of its art (one still, or the frames of an animation).
import fs from 'node:fs';
import path from 'node:path';
import { assetsDir, stickerSvg, motionTransform, frameOf } from './svg.mjs';
import { shadowSvg, shadowButtonSvg, bubbleSvg } from './shapes.mjs';
import { letterData, letterLayout, letterSvg } from './letters.mjs';

export const FRAMES = 8;
export const FRAME_SECONDS = 0.1;

const load = (name) => JSON.parse(fs.readFileSync(path.join(assetsDir, name), 'utf8'));
export const catalogue = load('catalogue.json');
export const bubbleData = load('bubbles.json');

export const pad3 = (n) => (n < 0 ? '-' + String(-n).padStart(3, '0') : String(n).padStart(3, '0'));

// Start positions spread over the stage (origin at the stage centre, y up) by the plastic
// sequence, so consecutive picks land apart instead of on top of each other.
const G2 = 1.32471795724474602596;
export function startPosition(i, w, h) {
  const u = (0.5 + i / G2) % 1, v = (0.5 + i / (G2 * G2)) % 1;
  const spanX = Math.max(0, 1080 - w - 120) / 2, spanY = Math.max(0, 1920 - h - 560) / 2;
  return [Math.round((u * 2 - 1) * spanX), Math.round((v * 2 - 1) * spanY + 80)];
}

function row(letter, index, code, w, h, box, offset = [0, 0]) {
  const [x, y] = startPosition(index + letter.charCodeAt(0), w, h);
  return {
    iNumber: index, sCode: code, iWidth: w, iHeight: h,
    iWidthCollider: Math.round(box[0]), iHeightCollider: Math.round(box[1]),
    iOffsetX: Math.round(offset[0]), iOffsetY: Math.round(offset[1]),
    iXPosition: x, iYPosition: y,
  };
}

function frames(still, motion, w, h) {
  return Array.from({ length: FRAMES }, (_, k) => frameOf(still, motionTransform(motion, k / FRAMES, w, h)));
}

// Still stickers and animated ones; the shadow slots of B are filled from its shadow list.
function stickerCategory(letter) {
  const c = catalogue[letter];
  const size = c.size;
  const items = [];
  const slots = new Set(c.shadowSlots || []);
  const shadows = [...(c.shadows || [])];
  const stickers = [...c.stickers];
  let index = 0;
  while (stickers.length || shadows.length) {
    if (slots.has(index)) {
      const s = shadows.shift();
      if (!s) throw new Error(`${letter}: shadow slot ${index} has no shadow in the catalogue`);
      const code = `${letter}${pad3(index)}0`;
      items.push({ row: row(letter, index, code, s.w, s.h, [s.w * 0.8, s.h * 0.7]), still: shadowSvg(s), label: `${code} shadow ${s.shape}`, shadow: true, button: (size) => shadowButtonSvg(s, size) });
    } else if (stickers.length) {
      const name = stickers.shift();
      const code = `${letter}${pad3(index)}0`;
      items.push({ row: row(letter, index, code, size, size, [size * 0.78, size * 0.78]), still: stickerSvg(name, size), label: `${code} ${name}`, icon: name });
    } else {
      throw new Error(`${letter}: shadow slots past the end of the sticker list`);
    }
    index++;
  }
  for (const a of c.animated) {
    const code = `${letter}${pad3(index)}1`;
    const still = stickerSvg(a.icon, size, 'translate(0 0)');
    items.push({ row: row(letter, index, code, size, size, [size * 0.7, size * 0.7]), still, frames: frames(still, a.motion, size, size), label: `${code} ${a.icon} ${a.motion}`, icon: a.icon });
    index++;
  }
  return items;
}

function letterCategory() {
  const pals = Object.keys(letterData.palettes);
  const items = [];
  letterData.still.forEach(([text, font], index) => {
    const L = letterLayout(text, font, pals[index % pals.length]);
    const code = `F${pad3(index)}0`;
    items.push({ row: row('F', index, code, L.w, L.h, [L.w * 0.9, L.h * 0.8]), still: letterSvg(L), label: `${code} "${text}"`, text });
  });
  letterData.animated.forEach((a, k) => {
    const index = letterData.still.length + k;
    const L = letterLayout(a.text, a.font, pals[(index * 3) % pals.length], Math.round(letterData.wordSize * 0.16));
    const code = `F${pad3(index)}1`;
    const still = letterSvg(L);
    items.push({ row: row('F', index, code, L.w, L.h, [L.w * 0.8, L.h * 0.7]), still, frames: frames(still, a.motion, L.w, L.h), label: `${code} "${a.text}" ${a.motion}`, text: a.text });
  });
  return items;
}

// Speech bubbles: two rows per bubble, the bubble and then its text field.
function bubbleCategory() {
  const items = [];
  const all = [...bubbleData.still.map((b) => ({ ...b, motion: null })), ...bubbleData.animated];
  all.forEach((b, k) => {
    const art = bubbleSvg({ shape: b.shape, tail: b.tail, fill: b.colors[0], shade: b.colors[1], line: b.colors[2] });
    const code = `E${pad3(k)}${b.motion ? '1' : '0'}`;
    const bodyBox = [art.body.w * 0.94, art.body.h * 0.94];
    const bubbleRow = row('E', 2 * k, code, art.w, art.h, bodyBox, [0, art.text.y]);
    const textRow = { iNumber: 2 * k + 1, sCode: b.text, iWidth: art.text.w, iHeight: art.text.h,
      iWidthCollider: 0, iHeightCollider: 0, iOffsetX: 0, iOffsetY: 0, iXPosition: art.text.x, iYPosition: art.text.y };
    // Motion here is gentler: the typed text does not move with the frames.
    const item = { row: bubbleRow, textRow, still: art.svg, label: `${code} ${b.shape} ${b.tail}`, bubble: b };
    if (b.motion) {
      // Shrunk a little inside the same canvas so the motion never runs past its edge.
      const k = 0.86, cx = art.w / 2, cy = art.h / 2;
      item.frames = frames(frameOf(art.svg, `translate(${cx} ${cy}) scale(${k}) translate(${-cx} ${-cy})`), b.motion, art.w, art.h);
    }
    items.push(item);
  });
  return items;
}

export function sceneItems() {
  return { B: stickerCategory('B'), C: stickerCategory('C'), D: stickerCategory('D'), E: bubbleCategory(), F: letterCategory() };
}
