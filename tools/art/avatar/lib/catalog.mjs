// The avatar catalogue as the generators see it: which generator draws each category, which
// variant sprites it must have, and the sources read from assets/avatar/.

import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import * as face from '../parts/face.mjs';
import * as hair from '../parts/hair.mjs';
import * as clothes from '../parts/clothes.mjs';
import * as extras from '../parts/extras.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
export const REPO = path.resolve(here, '../../../..');
export const ASSETS = path.join(REPO, 'assets/avatar');

export const LETTERS = 'ABCDEFGHIJKLMNOPQRSTU'.split('');

// Variants each category always has, and those it may have.
export const VARIANTS = {
  B: { always: ['B', 'S', 'T', 'K'], optional: ['M'] },
  C: { always: [], optional: ['M'] },
  D: { always: ['S', 'L'], optional: ['M', 'U'] },
  F: { always: ['W', 'S', 'L'], optional: ['A'] },
  G: { always: ['S', 'L'], optional: ['A'] },
  H: { always: ['S', 'L'], optional: ['A'] },
  I: { always: [], optional: ['H', 'S'] },
  J: { always: [], optional: ['H', 'S'] },
  K: { always: [], optional: ['H', 'S'] },
};
export const variantsOf = (letter) => VARIANTS[letter] || { always: [], optional: [] };

const GENERATORS = {
  A: face.eyebrow,
  B: face.eyes,
  C: face.mouth,
  D: face.face,
  E: face.adornment,
  F: hair.front,
  G: hair.back,
  H: hair.extra,
  I: clothes.shirt,
  J: clothes.shirt,
  K: clothes.shirt,
  L: clothes.pants,
  M: clothes.pants,
  N: clothes.socks,
  O: clothes.shoes,
  P: extras.necklace,
  Q: extras.earring,
  R: extras.hat,
  S: extras.glasses,
  T: extras.wings,
  U: extras.tailItem,
};

export function readJson(rel) {
  return JSON.parse(fs.readFileSync(path.join(ASSETS, rel), 'utf8'));
}

export function itemList(letter) {
  const list = readJson(`items/${letter}.json`);
  list.forEach((e, i) => {
    if (typeof e.code !== 'string' || e.code[0] !== letter) throw new Error(`items/${letter}.json entry ${i}: code ${e.code} must start with ${letter}`);
  });
  return list;
}

/** The layers of one item: { '': main, suffix: fragment, ... }, only non-empty ones. */
export function drawItem(letter, entry) {
  const out = GENERATORS[letter](entry);
  const res = {};
  for (const [k, v] of Object.entries(out)) if (v) res[k] = v;
  if (!res['']) throw new Error(`${entry.code}: the generator drew no main sprite`);
  for (const s of variantsOf(letter).always) if (!res[s]) throw new Error(`${entry.code}: the generator drew no "${s}" variant`);
  for (const s of Object.keys(res)) {
    if (s && !variantsOf(letter).always.includes(s) && !variantsOf(letter).optional.includes(s)) throw new Error(`${entry.code}: unexpected variant "${s}"`);
  }
  if (res.H && !res.S) throw new Error(`${entry.code}: a shirt with skin parts needs their shade`);
  return res;
}

export const stem = (code) => code.slice(0, 4);
export const spritePath = (letter, code, suffix) => `Images/Avatar/${letter}/${suffix ? stem(code) + suffix : code}`;

/** The rig description, flattened: node name -> {order, tint, parent, suffix, categories}. */
export function rigNodes(rig = readJson('rig.json')) {
  const nodes = [];
  for (const s of rig.skin) nodes.push({ ...s, parent: null, kind: 'skin' });
  for (const it of rig.items) {
    nodes.push({ ...it, parent: null, kind: 'item' });
    for (const c of it.children || []) nodes.push({ ...c, parent: it.name, kind: 'variant', categories: it.categories });
  }
  return nodes;
}

/** For one category letter: the main node and its variant nodes (suffix -> node). */
export function nodesOfCategory(letter, rig = readJson('rig.json')) {
  const idx = LETTERS.indexOf(letter);
  const main = rig.items.find((n) => n.categories.includes(idx));
  const variants = {};
  for (const c of main.children || []) variants[c.suffix] = c;
  return { main, variants };
}

export function palettes() {
  return readJson('palettes.json').palettes;
}
