// Checks the cooked avatar content against the rules the app relies on:
//   node tools/art/avatar/check.mjs <resource root>
// Prints every fault found and exits 1 if there is any.

import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { PNG } from 'pngjs';

const LETTERS = 'ABCDEFGHIJKLMNOPQRSTU'.split('');
const ALWAYS = { B: ['B', 'S', 'T', 'K'], D: ['S', 'L'], F: ['W', 'S', 'L'], G: ['S', 'L'], H: ['S', 'L'] };
const OPTIONAL = { B: ['M'], C: ['M'], D: ['M', 'U'], F: ['A'], G: ['A'], H: ['A'], I: ['H', 'S'], J: ['H', 'S'], K: ['H', 'S'] };
const PER_CHOICE = { A: 2, B: 4, C: 4, D: 1, E: 2, F: 1 };
const FIVE_CHAR = ['I', 'J', 'K', 'R'];
// Entries of a choice that must stand apart from its base: [palette, base, darker entry, min ΔL*].
const CONTRAST = [
  ['B', 0, 2, 12], // hair line
  ['B', 0, 1, 3], // hair shade
  ['C', 0, 2, 12], // pupil and iris rim
  ['A', 0, 1, 3], // skin shade
];
// The skin outline is drawn in this grey inside the shade layer, so its colour is shade × grey.
const SKIN_LINE_GREY = 0x6b / 255;
// Draw orders the screen expects the rig to start with (the entry layer values).
const START_ORDERS = { GO_Pants: 18, GO_Shoes: 17, GO_Necklace: 43, GO_Earring: 44, GO_Glass: 52, GO_Wing: 12 };
const RIG_NODES = {
  SR_SkinFace: null, SR_SkinFaceS: null, SR_SkinBody: null, SR_SkinBodyS: null, SR_SkinBodyL: null,
  GO_Eyebrow: [], GO_Eye: ['GO_EyeB', 'GO_EyeS', 'GO_EyeT', 'GO_EyeK', 'GO_EyeM'], GO_Mouth: ['GO_MouthM'],
  GO_FaceB: ['GO_FaceS', 'GO_FaceL', 'GO_FaceM', 'GO_FaceU'], GO_FaceAdorment: [],
  GO_HairFrontB: ['GO_HairFrontW', 'GO_HairFrontS', 'GO_HairFrontL', 'GO_HairFrontA'],
  GO_HairBackB: ['GO_HairBackS', 'GO_HairBackL', 'GO_HairBackA'], GO_HairAddB: ['GO_HairAddS', 'GO_HairAddL', 'GO_HairAddA'],
  GO_ShirtB: ['GO_ShirtH', 'GO_ShirtS'], GO_Pants: [], GO_Socks: [], GO_Shoes: [], GO_Necklace: [], GO_Earring: [],
  GO_Hat: [], GO_Glass: [], GO_Wing: [], GO_Tail: [],
};

const pad3 = (i) => (i < 0 ? '-' + String(-i).padStart(3, '0') : String(i).padStart(3, '0'));
const isInt = (v) => Number.isInteger(v) && v >= -2147483648 && v <= 2147483647;

function lightness(hex) {
  const h = hex.replace('#', '');
  const lin = [0, 2, 4].map((i) => {
    const c = parseInt(h.slice(i, i + 2), 16) / 255;
    return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
  });
  const y = 0.2126 * lin[0] + 0.7152 * lin[1] + 0.0722 * lin[2];
  return y > 216 / 24389 ? 116 * Math.cbrt(y) - 16 : (24389 / 27) * y;
}
const scaleHex = (hex, k) =>
  '#' + [1, 3, 5].map((i) => Math.round(parseInt(hex.slice(i, i + 2), 16) * k).toString(16).padStart(2, '0')).join('');

export function checkRoot(root) {
  const errors = [];
  const fail = (m) => errors.push(m);
  const file = (p, ext) => path.join(root, `${p}.${ext}`);
  const json = (p) => {
    try {
      return JSON.parse(fs.readFileSync(file(p, 'json'), 'utf8'));
    } catch (e) {
      fail(`${p}: cannot be read as JSON (${e.code || e.message})`);
      return null;
    }
  };
  const pngCache = new Map();
  const png = (p) => {
    if (pngCache.has(p)) return pngCache.get(p);
    let img = null;
    try {
      img = PNG.sync.read(fs.readFileSync(file(p, 'png')));
    } catch (e) {
      img = null;
    }
    pngCache.set(p, img);
    return img;
  };
  const needSprite = (p, what) => {
    const img = png(p);
    if (!img) {
      fail(`${p}: ${what} is missing or not a PNG`);
      return null;
    }
    let any = false;
    for (let i = 3; i < img.data.length && !any; i += 4) any = img.data[i] > 0;
    if (!any) fail(`${p}: ${what} is blank`);
    return img;
  };
  const counts = (p, n) => {
    const t = json(p);
    if (!t) return null;
    if (!Array.isArray(t.iItemCount) || t.iItemCount.length !== n || !t.iItemCount.every(isInt)) {
      fail(`${p}: iItemCount must be ${n} whole numbers`);
      return null;
    }
    return t.iItemCount;
  };

  // ---- avatar tables -----------------------------------------------------------------------
  const itemCounts = counts('Data/AvatarItemCount', LETTERS.length);
  const tables = {};
  LETTERS.forEach((L, c) => {
    const t = json(`Data/Avatar${L}`);
    if (!t) return;
    if (!Array.isArray(t.Llist) || t.Llist.length === 0) {
      fail(`Data/Avatar${L}: Llist must hold at least one entry (position 0 is the fallback)`);
      return;
    }
    tables[L] = t.Llist;
    const seen = new Set();
    t.Llist.forEach((e, i) => {
      const where = `Data/Avatar${L}[${i}]`;
      if (!isInt(e.iNumber) || !isInt(e.iXPosition) || !isInt(e.iYPosition) || typeof e.sCode !== 'string') {
        fail(`${where}: needs iNumber, sCode, iXPosition, iYPosition of the right types`);
        return;
      }
      const code = e.sCode;
      if (!new RegExp(`^${L}\\d{3}`).test(code)) fail(`${where}: code "${code}" must start with ${L} and a three-digit number`);
      if (FIVE_CHAR.includes(L) && code.length < 5) fail(`${where}: code "${code}" needs a fifth character`);
      if (seen.has(code)) fail(`${where}: code "${code}" occurs twice, so the second can never be found`);
      seen.add(code);
      const main = needSprite(`Images/Avatar/${L}/${code}`, 'main sprite');
      const stem = code.slice(0, 4);
      for (const s of ALWAYS[L] || []) {
        const v = needSprite(`Images/Avatar/${L}/${stem}${s}`, `"${s}" variant`);
        if (v && main && (v.width !== main.width || v.height !== main.height)) fail(`Images/Avatar/${L}/${stem}${s}: ${v.width}x${v.height} does not share the main sprite's ${main.width}x${main.height} frame`);
      }
      for (const s of OPTIONAL[L] || []) {
        if (!fs.existsSync(file(`Images/Avatar/${L}/${stem}${s}`, 'png'))) continue;
        const v = needSprite(`Images/Avatar/${L}/${stem}${s}`, `"${s}" variant`);
        if (v && main && (v.width !== main.width || v.height !== main.height)) fail(`Images/Avatar/${L}/${stem}${s}: ${v.width}x${v.height} does not share the main sprite's ${main.width}x${main.height} frame`);
      }
      if ('IJK'.includes(L) && fs.existsSync(file(`Images/Avatar/${L}/${stem}H`, 'png')) && !fs.existsSync(file(`Images/Avatar/${L}/${stem}S`, 'png'))) {
        fail(`Images/Avatar/${L}/${stem}H: skin parts without their shade ${stem}S`);
      }
    });
    if (itemCounts) {
      const n = itemCounts[c];
      if (n < 1 || n > t.Llist.length) fail(`Data/AvatarItemCount: count ${n} of ${L} must be 1..${t.Llist.length}`);
      for (let i = 0; i < Math.min(n, t.Llist.length); i++) needSprite(`ClothesButtons/Avatar/${L}/${pad3(i)}`, 'picker button');
    }
  });
  const bl = needSprite('Images/Avatar/BodyL', 'lower body with pants');
  const bp = needSprite('Images/Avatar/BodyP', 'lower body without pants');
  if (bl && bp && (bl.width !== bp.width || bl.height !== bp.height)) fail('Images/Avatar/BodyL and BodyP: one node shows both, so they must share one frame');

  // ---- palettes ------------------------------------------------------------------------------
  const colourCounts = counts('Data/ColorItemCount', 6);
  'ABCDEF'.split('').forEach((L, p) => {
    const t = json(`Data/Color${L}`);
    if (!t) return;
    if (!Array.isArray(t.Llist) || t.Llist.length === 0) {
      fail(`Data/Color${L}: Llist must hold entries`);
      return;
    }
    const codes = t.Llist.map((e, i) => {
      const ok = e && isInt(e.iNumber) && typeof e.sCode === 'string' && /^#[0-9A-Fa-f]{6}([0-9A-Fa-f]{2})?$/.test(e.sCode);
      if (!ok) fail(`Data/Color${L}[${i}]: sCode must be "#RRGGBB" or "#RRGGBBAA"`);
      return ok ? e.sCode : '#000000';
    });
    if (!colourCounts) return;
    const n = colourCounts[p];
    const k = PER_CHOICE[L];
    if (n < 1 || n * k > codes.length) fail(`Data/ColorItemCount: ${n} choices of ${L} need ${n * k} entries, the palette has ${codes.length}`);
    const choices = Math.min(n, Math.floor(codes.length / k));
    for (let i = 0; i < choices; i++) needSprite(`ClothesButtons/Color/${L}/${pad3(i)}`, 'colour button');
    if ('DEF'.includes(L)) needSprite(`ClothesButtons/Color/${L}/-001`, 'no make-up button');
    for (const [pl, a, b, min] of CONTRAST) {
      if (pl !== L) continue;
      for (let i = 0; i < choices; i++) {
        const d = lightness(codes[i * k + a]) - lightness(codes[i * k + b]);
        if (d < min) fail(`Data/Color${L} choice ${i}: entry ${b} (${codes[i * k + b]}) must be at least ${min} L* darker than entry ${a} (${codes[i * k + a]}), is ${d.toFixed(1)}`);
      }
    }
    if (L === 'A') {
      for (let i = 0; i < choices; i++) {
        const line = scaleHex(codes[i * 2 + 1], SKIN_LINE_GREY);
        const d = lightness(codes[i * 2]) - lightness(line);
        if (d < 12) fail(`Data/ColorA choice ${i}: the skin outline (${line}) is only ${d.toFixed(1)} L* darker than the skin`);
      }
    }
  });

  // ---- rig template --------------------------------------------------------------------------
  const tpl = json('Prefab/GO_Avatar');
  if (tpl) {
    if (tpl.template !== 1 || !tpl.root || tpl.root.name !== 'GO_Avatar') fail('Prefab/GO_Avatar: must be a version 1 template whose root is GO_Avatar');
    const top = new Map((tpl.root?.children || []).map((n) => [n.name, n]));
    const order = (n) => (n.components || []).find((c) => c.type === 'SpriteRenderer')?.order;
    for (const [name, kids] of Object.entries(RIG_NODES)) {
      const n = top.get(name);
      if (!n) {
        fail(`Prefab/GO_Avatar: node ${name} is missing`);
        continue;
      }
      if (order(n) === undefined) fail(`Prefab/GO_Avatar: ${name} has no sprite renderer`);
      const names = (n.children || []).map((k) => k.name);
      for (const k of kids || []) if (!names.includes(k)) fail(`Prefab/GO_Avatar: ${k} must be a child of ${name}`);
      for (const k of n.children || []) {
        const s = (k.components || []).find((c) => c.type === 'SpriteRenderer');
        if (!s) fail(`Prefab/GO_Avatar: ${k.name} has no sprite renderer`);
        else if (s.sprite && !png(s.sprite)) fail(`Prefab/GO_Avatar: ${k.name} shows ${s.sprite}, which does not exist`);
      }
      const s = (n.components || []).find((c) => c.type === 'SpriteRenderer');
      if (s && s.sprite && !png(s.sprite)) fail(`Prefab/GO_Avatar: ${name} shows ${s.sprite}, which does not exist`);
    }
    for (const [name, o] of Object.entries(START_ORDERS)) {
      const n = top.get(name);
      if (n && order(n) !== o) fail(`Prefab/GO_Avatar: ${name} starts at draw order ${order(n)}, the entry layer values give ${o}`);
    }
    const shirt = top.get('GO_ShirtB');
    if (shirt && tables.I) {
      const set = { D: [20, 21, 22], U: [38, 39, 40] }[tables.I[0].sCode[4]];
      const got = ['GO_ShirtH', 'GO_ShirtS'].map((k) => order((shirt.children || []).find((x) => x.name === k) || {})).concat(order(shirt));
      if (set && got.join() !== set.join()) fail(`Prefab/GO_Avatar: the starting shirt's draw orders are ${got.join(',')}, its code asks for ${set.join(',')}`);
    }
  }
  return errors;
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const root = process.argv[2];
  if (!root) {
    console.error('usage: check.mjs <resource root>');
    process.exit(2);
  }
  const errors = checkRoot(root);
  for (const e of errors) console.error(`avatar content: ${e}`);
  if (errors.length) {
    console.error(`avatar content: ${errors.length} fault(s) in ${root}`);
    process.exit(1);
  }
  console.log(`avatar content: ${root} is sound`);
}
