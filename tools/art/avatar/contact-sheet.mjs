// Contact sheets of the cooked avatar content, for looking at it:
//   node tools/art/avatar/contact-sheet.mjs <resource root> <out dir> [--seed N]
// Writes items-<letter>.png (every item of the category worn on the starting avatar) and
// random.png (random complete avatars in random colours, mirrored items, both layer values,
// always including the darkest skin with black hair).

import fs from 'node:fs';
import path from 'node:path';
import { createImage, encodePng } from '../../cook/lib/index.mjs';
import { Catalogue, Doll, LETTERS } from './lib/dressing.mjs';
import { drawOver, scaleTo, fill } from './lib/compose.mjs';
import { readJson } from './lib/catalog.mjs';

const [root, outDir] = process.argv.slice(2).filter((a) => !a.startsWith('--'));
const seedArg = process.argv.indexOf('--seed');
let seed = seedArg > 0 ? parseInt(process.argv[seedArg + 1], 10) : 7;
if (!root || !outDir) {
  console.error('usage: contact-sheet.mjs <resource root> <out dir> [--seed N]');
  process.exit(2);
}
const rand = () => {
  seed = (seed * 1103515245 + 12345) & 0x7fffffff;
  return seed / 0x7fffffff;
};
const pick = (n) => Math.floor(rand() * n);

const cat = new Catalogue(root, readJson('rig.json'));
const W = 720, H = 1120, OX = 360, OY = 640; // the doll canvas, rig origin where the art put it
const CELL = 2; // downscale factor

// Face parts are shown as close-ups of the head at full size, everything else as whole dolls
// at half size.
const HEAD = { x: 140, y: 190, w: 440, h: 480, scale: 1 };
const WHOLE = { x: 0, y: 0, w: W, h: H, scale: 1 / CELL };

function sheet(dolls, cols, name, view = WHOLE) {
  const cw = Math.round(view.w * view.scale), ch = Math.round(view.h * view.scale);
  const rows = Math.ceil(dolls.length / cols);
  const img = createImage(cols * cw, rows * ch);
  fill(img, '#CFE6FA');
  dolls.forEach((d, i) => {
    const full = d.render(view.w, view.h, OX - view.x, OY - view.y);
    const r = view.scale === 1 ? full : scaleTo(full, cw, ch);
    drawOver(img, r, (i % cols) * cw, Math.floor(i / cols) * ch);
  });
  fs.mkdirSync(outDir, { recursive: true });
  fs.writeFileSync(path.join(outDir, name), encodePng(img));
  return path.join(outDir, name);
}

const written = [];
for (let c = 0; c < LETTERS.length; c++) {
  const dolls = cat.tables[c].map((_, i) => {
    const d = new Doll(cat);
    d.wear(c, i);
    return d;
  });
  const face = c <= 4;
  written.push(sheet(dolls, Math.min(face ? 6 : 8, dolls.length), `items-${LETTERS[c]}.png`, face ? HEAD : WHOLE));
}

const dolls = [];
const skinChoices = cat.counts[0];
const darkest = skinChoices - 1;
const blackHair = 1; // the palette's black
for (let k = 0; k < 16; k++) {
  const d = new Doll(cat);
  const mirrorAll = k % 3 === 1;
  for (let c = 0; c < LETTERS.length; c++) {
    if ([8, 9, 10, 11, 12].includes(c)) continue;
    const mustWear = [0, 1, 2, 3, 5].includes(c);
    if (!mustWear && rand() < 0.45) {
      if (![1, 3].includes(c)) d.takeOff(c);
      continue;
    }
    d.wear(c, pick(cat.tables[c].length), mirrorAll || rand() < 0.25);
  }
  const shirtKind = 8 + pick(3);
  d.wear(shirtKind, pick(cat.tables[shirtKind].length), rand() < 0.3);
  if (rand() < 0.85) {
    const pk = 11 + pick(2);
    d.wear(pk, pick(cat.tables[pk].length), rand() < 0.3);
  } else d.takeOff(11);
  const colours = {
    A: k < 3 ? darkest : pick(skinChoices),
    B: k < 2 ? blackHair : pick(cat.counts[1]),
    C: pick(cat.counts[2]),
    D: rand() < 0.5 ? -1 : pick(cat.counts[3]),
    E: rand() < 0.3 ? -1 : pick(cat.counts[4]),
    F: rand() < 0.5 ? -1 : pick(cat.counts[5]),
  };
  d.setColours(colours);
  const lv = () => (rand() < 0.5 ? 0 : 1);
  d.setLayers({ GO_Pants: lv(), GO_Shoes: lv(), GO_Necklace: lv(), GO_Earring: lv(), GO_Glass: lv(), GO_Wing: lv() });
  dolls.push(d);
}
written.push(sheet(dolls, 8, 'random.png'));
for (const w of written) console.log(w);
