// A model of the avatar rig for the contact sheets: it reads the cooked rig template, tables and
// palettes, dresses the doll by the same rules as the avatar screen (placement by the table
// positions, mirroring, variant lookup, shirt and hat draw orders, layer values, tints), and
// renders it by draw order.

import fs from 'node:fs';
import path from 'node:path';
import { createImage, decodePng } from '../../../cook/lib/index.mjs';
import { drawOver } from './compose.mjs';

export const LETTERS = 'ABCDEFGHIJKLMNOPQRSTU'.split('');
const PER_CHOICE = { A: 2, B: 4, C: 4, D: 1, E: 2, F: 1 };

export class Catalogue {
  constructor(root, rig) {
    this.root = root;
    this.rig = rig;
    const json = (p) => JSON.parse(fs.readFileSync(path.join(root, `${p}.json`), 'utf8'));
    this.tables = LETTERS.map((l) => json(`Data/Avatar${l}`).Llist);
    this.palettes = Object.fromEntries('ABCDEF'.split('').map((l) => [l, json(`Data/Color${l}`).Llist.map((e) => e.sCode)]));
    this.counts = json('Data/ColorItemCount').iItemCount;
    this.template = json('Prefab/GO_Avatar');
    this.images = new Map();
  }
  exists(p) {
    return fs.existsSync(path.join(this.root, `${p}.png`));
  }
  image(p) {
    if (!this.images.has(p)) this.images.set(p, decodePng(fs.readFileSync(path.join(this.root, `${p}.png`))));
    return this.images.get(p);
  }
  colour(letter, choice, k) {
    return this.palettes[letter][choice * PER_CHOICE[letter] + k];
  }
}

export class Doll {
  constructor(cat) {
    this.cat = cat;
    this.nodes = new Map();
    this.list = [];
    const walk = (n, parent) => {
      const sr = (n.components || []).find((c) => c.type === 'SpriteRenderer');
      const node = {
        name: n.name,
        parent,
        active: n.active !== false,
        pos: n.position ? [...n.position] : [0, 0],
        scale: n.scale ? [...n.scale] : [1, 1],
        sprite: sr ? sr.sprite || null : null,
        color: sr ? sr.color || '#FFFFFF' : '#FFFFFF',
        order: sr ? sr.order || 0 : 0,
        index: this.list.length,
      };
      this.nodes.set(n.name, node);
      this.list.push(node);
      for (const c of n.children || []) walk(c, node);
    };
    for (const c of cat.template.root.children) walk(c, null);
    this.colours = { A: 0, B: 0, C: 0, D: 0, E: 0, F: 0 };
    this.layers = { ...cat.rig.entryLayers };
  }
  n(name) {
    return this.nodes.get(name);
  }
  mainOf(category) {
    return this.n(this.cat.rig.items.find((i) => i.categories.includes(category)).name);
  }
  /** Puts item `index` of `category` on, mirrored or not. */
  wear(category, index, mirrored = false) {
    const letter = LETTERS[category];
    const e = this.cat.tables[category][index];
    const main = this.mainOf(category);
    main.pos = [mirrored ? -e.iXPosition : e.iXPosition, e.iYPosition];
    main.scale = [mirrored ? -100 : 100, 100];
    main.sprite = `Images/Avatar/${letter}/${e.sCode}`;
    main.active = true;
    const P = `Images/Avatar/${letter}/${e.sCode.slice(0, 4)}`;
    const item = this.cat.rig.items.find((i) => i.categories.includes(category));
    for (const c of item.children || []) {
      const node = this.n(c.name);
      const p = P + c.suffix;
      const has = this.cat.exists(p);
      if (!c.optional) {
        node.sprite = has ? p : null;
        node.active = true;
        continue;
      }
      if (c.shownWith) continue;
      const madeUp = !c.makeup || this.colours[c.makeup] !== -1;
      if (c.name === 'GO_FaceU') {
        const hasM = this.cat.exists(P + 'M');
        node.active = hasM && madeUp && has;
      } else node.active = has && madeUp;
      if (has) node.sprite = p;
      for (const w of (item.children || []).filter((x) => x.shownWith === c.name)) {
        const wn = this.n(w.name);
        wn.active = node.active;
        if (node.active) wn.sprite = P + w.suffix;
      }
    }
    if (item.name === 'GO_ShirtB') {
      const set = this.cat.rig.shirtOrders[e.sCode[4]];
      if (set) [this.n('GO_ShirtH').order, this.n('GO_ShirtS').order, main.order] = set;
    }
    if (item.name === 'GO_Hat') main.order = e.sCode[4] === 'U' ? this.cat.rig.hatOrders.U : this.cat.rig.hatOrders.other;
    if (item.name === 'GO_Pants') this.n('SR_SkinBodyL').sprite = 'Images/Avatar/BodyL';
    this.applyColours();
  }
  takeOff(category) {
    const main = this.mainOf(category);
    main.active = false;
    if (main.name === 'GO_Pants') this.n('SR_SkinBodyL').sprite = 'Images/Avatar/BodyP';
  }
  setLayers(values) {
    Object.assign(this.layers, values);
    for (const [name, orders] of Object.entries(this.cat.rig.layerOrders)) this.n(name).order = orders[this.layers[name]];
  }
  setColours(c) {
    Object.assign(this.colours, c);
    for (const [cat, letter] of [[1, 'B'], [2, 'C'], [3, 'D']]) {
      // re-reading the worn item shows or hides its make-up layer
      const main = this.mainOf(cat);
      const code = main.sprite.split('/').pop();
      this.wear(cat, this.cat.tables[cat].findIndex((e) => e.sCode === code), main.scale[0] < 0);
    }
    this.applyColours();
  }
  applyColours() {
    const tints = [];
    for (const s of this.cat.rig.skin) if (s.tint) tints.push([s.name, s.tint]);
    for (const it of this.cat.rig.items) {
      if (it.tint) tints.push([it.name, it.tint]);
      for (const c of it.children || []) if (c.tint) tints.push([c.name, c.tint]);
    }
    for (const [name, [letter, k]] of tints) {
      const choice = this.colours[letter];
      if (choice < 0) continue;
      this.n(name).color = this.cat.colour(letter, choice, k);
    }
  }
  visible(node) {
    for (let n = node; n; n = n.parent) if (!n.active) return false;
    return true;
  }
  /** Renders the doll into a new image of the given size with the rig origin at (ox, oy). */
  render(w, h, ox, oy) {
    const out = createImage(w, h);
    const drawn = this.list.filter((n) => n.sprite && this.visible(n));
    drawn.sort((a, b) => a.order - b.order || a.index - b.index);
    for (const n of drawn) {
      const img = this.cat.image(n.sprite);
      const base = n.parent || n;
      const sx = n.parent ? n.parent.scale[0] * n.scale[0] : n.scale[0];
      const x = (n.parent ? n.parent.pos[0] + (n.pos[0] * n.parent.scale[0]) / 100 : n.pos[0]);
      const y = (n.parent ? n.parent.pos[1] + (n.pos[1] * n.parent.scale[1]) / 100 : n.pos[1]);
      void base;
      drawOver(out, img, Math.round(ox + x - img.width / 2), Math.round(oy - y - img.height / 2), n.color, sx < 0);
    }
    return out;
  }
}
