// The avatar content check must notice each kind of fault the app would trip over. Each case
// starts from a small sound resource root, breaks one thing and expects the check to say so.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { PNG } from '../../tools/node_modules/pngjs/lib/png.js';
import { checkRoot } from '../../tools/art/avatar/check.mjs';

const LETTERS = 'ABCDEFGHIJKLMNOPQRSTU'.split('');
const VARIANTS = { B: 'BSTK', D: 'SL', F: 'WSL', G: 'SL', H: 'SL' };
const PALETTES = {
  A: [['#F2C29B', '#DC9C74']],
  B: [['#8A5A3A', '#6C4229', '#3A2216', '#E8C9AA']],
  C: [['#3C8FD8', '#2463A8', '#0E2C55', '#FFFFFF']],
  D: [['#F7A6C4']],
  E: [['#FF9FB0', '#FFE3E8']],
  F: [['#F08A9A']],
};
const codeOf = (L) => `${L}000${'IJK'.includes(L) ? 'D' : L === 'R' ? 'U' : ''}`;

function writePng(file, w = 4, h = 4, alpha = 255) {
  const png = new PNG({ width: w, height: h });
  for (let i = 0; i < w * h * 4; i += 4) png.data.set([200, 200, 200, alpha], i);
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.writeFileSync(file, PNG.sync.write(png));
}
const writeJson = (file, obj) => {
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.writeFileSync(file, JSON.stringify(obj));
};

function soundRoot() {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'avatar-check-'));
  const at = (p, ext) => path.join(root, `${p}.${ext}`);
  for (const L of LETTERS) {
    const code = codeOf(L);
    writeJson(at(`Data/Avatar${L}`, 'json'), { Llist: [{ iNumber: 0, sCode: code, iXPosition: 0, iYPosition: 10 }] });
    writePng(at(`Images/Avatar/${L}/${code}`, 'png'));
    for (const s of VARIANTS[L] || '') writePng(at(`Images/Avatar/${L}/${code.slice(0, 4)}${s}`, 'png'));
    writePng(at(`ClothesButtons/Avatar/${L}/000`, 'png'));
  }
  writeJson(at('Data/AvatarItemCount', 'json'), { iItemCount: LETTERS.map(() => 1) });
  for (const [L, choices] of Object.entries(PALETTES)) {
    const entries = choices.flat().map((c, i) => ({ iNumber: i, sCode: c }));
    writeJson(at(`Data/Color${L}`, 'json'), { Llist: entries });
    writePng(at(`ClothesButtons/Color/${L}/000`, 'png'));
    if ('DEF'.includes(L)) writePng(at(`ClothesButtons/Color/${L}/-001`, 'png'));
  }
  writeJson(at('Data/ColorItemCount', 'json'), { iItemCount: [1, 1, 1, 1, 1, 1] });
  writePng(at('Images/Avatar/BodyL', 'png'));
  writePng(at('Images/Avatar/BodyP', 'png'));
  const sr = (order) => [{ type: 'SpriteRenderer', order }];
  const kids = {
    GO_Eye: ['GO_EyeB', 'GO_EyeS', 'GO_EyeT', 'GO_EyeK', 'GO_EyeM'], GO_Mouth: ['GO_MouthM'],
    GO_FaceB: ['GO_FaceS', 'GO_FaceL', 'GO_FaceM', 'GO_FaceU'],
    GO_HairFrontB: ['GO_HairFrontW', 'GO_HairFrontS', 'GO_HairFrontL', 'GO_HairFrontA'],
    GO_HairBackB: ['GO_HairBackS', 'GO_HairBackL', 'GO_HairBackA'], GO_HairAddB: ['GO_HairAddS', 'GO_HairAddL', 'GO_HairAddA'],
  };
  const orders = { GO_Pants: 18, GO_Shoes: 17, GO_Necklace: 43, GO_Earring: 44, GO_Glass: 52, GO_Wing: 12, GO_ShirtB: 22 };
  const names = ['SR_SkinFace', 'SR_SkinFaceS', 'SR_SkinBody', 'SR_SkinBodyS', 'SR_SkinBodyL', 'GO_Eyebrow', 'GO_Eye', 'GO_Mouth', 'GO_FaceB', 'GO_FaceAdorment', 'GO_HairFrontB', 'GO_HairBackB', 'GO_HairAddB', 'GO_ShirtB', 'GO_Pants', 'GO_Socks', 'GO_Shoes', 'GO_Necklace', 'GO_Earring', 'GO_Hat', 'GO_Glass', 'GO_Wing', 'GO_Tail'];
  const children = names.map((name) => {
    const n = { name, components: sr(orders[name] ?? 30) };
    if (kids[name]) n.children = kids[name].map((k) => ({ name: k, components: sr(31) }));
    if (name === 'GO_ShirtB') n.children = [{ name: 'GO_ShirtH', components: sr(20) }, { name: 'GO_ShirtS', components: sr(21) }];
    return n;
  });
  writeJson(at('Prefab/GO_Avatar', 'json'), { template: 1, root: { name: 'GO_Avatar', children } });
  return root;
}

const edit = (root, p, fn) => {
  const f = path.join(root, `${p}.json`);
  const obj = JSON.parse(fs.readFileSync(f, 'utf8'));
  fn(obj);
  fs.writeFileSync(f, JSON.stringify(obj));
};
const rm = (root, rel) => fs.rmSync(path.join(root, rel));

test('a sound resource root passes', () => {
  assert.deepEqual(checkRoot(soundRoot()), []);
});

const CASES = [
  ['a count beyond its table', (r) => edit(r, 'Data/AvatarItemCount', (t) => (t.iItemCount[5] = 2)), /count 2 of F/],
  ['an empty table', (r) => edit(r, 'Data/AvatarG', (t) => (t.Llist = [])), /AvatarG: Llist must hold at least one entry/],
  ['a code of another category', (r) => edit(r, 'Data/AvatarA', (t) => (t.Llist[0].sCode = 'B000')), /must start with A/],
  ['a shirt code without its fifth character', (r) => edit(r, 'Data/AvatarJ', (t) => (t.Llist[0].sCode = 'J000')), /"J000" needs a fifth character/],
  ['a hat code without its fifth character', (r) => edit(r, 'Data/AvatarR', (t) => (t.Llist[0].sCode = 'R000')), /"R000" needs a fifth character/],
  ['a code given twice', (r) => edit(r, 'Data/AvatarN', (t) => t.Llist.push({ ...t.Llist[0], iNumber: 1 })), /occurs twice/],
  ['a position that is not a whole number', (r) => edit(r, 'Data/AvatarO', (t) => (t.Llist[0].iXPosition = 1.5)), /AvatarO\[0\]: needs/],
  ['a missing main sprite', (r) => rm(r, 'Images/Avatar/P/P000.png'), /P000: main sprite is missing/],
  ['a missing "always" variant', (r) => rm(r, 'Images/Avatar/F/F000W.png'), /F000W: "W" variant is missing/],
  ['a variant out of its item frame', (r) => writePng(path.join(r, 'Images/Avatar/B/B000T.png'), 5, 4), /B000T: 5x4 does not share/],
  ['an optional variant out of its item frame', (r) => writePng(path.join(r, 'Images/Avatar/F/F000A.png'), 4, 6), /F000A: 4x6 does not share/],
  ['a blank sprite', (r) => writePng(path.join(r, 'Images/Avatar/A/A000.png'), 4, 4, 0), /A000: main sprite is blank/],
  ['skin parts without their shade', (r) => writePng(path.join(r, 'Images/Avatar/I/I000H.png')), /I000H: skin parts without their shade/],
  ['lower bodies of different frames', (r) => writePng(path.join(r, 'Images/Avatar/BodyP.png'), 6, 4), /BodyL and BodyP/],
  ['a missing picker button', (r) => rm(r, 'ClothesButtons/Avatar/U/000.png'), /ClothesButtons\/Avatar\/U\/000/],
  ['more colour choices than entries', (r) => edit(r, 'Data/ColorItemCount', (t) => (t.iItemCount[1] = 2)), /2 choices of B need 8 entries/],
  ['a colour that is not colour text', (r) => edit(r, 'Data/ColorD', (t) => (t.Llist[0].sCode = 'pink')), /ColorD\[0\]: sCode/],
  ['dark hair whose line melts into it', (r) => edit(r, 'Data/ColorB', (t) => (t.Llist[2].sCode = '#7A4E30')), /ColorB choice 0: entry 2/],
  ['a skin tone whose outline does not show', (r) => edit(r, 'Data/ColorA', (t) => { t.Llist[0].sCode = '#2A1810'; t.Llist[1].sCode = '#221208'; }), /ColorA choice 0: the skin outline/],
  ['a missing no make-up button', (r) => rm(r, 'ClothesButtons/Color/E/-001.png'), /E\/-001: no make-up button/],
  ['a rig node missing', (r) => edit(r, 'Prefab/GO_Avatar', (t) => (t.root.children = t.root.children.filter((n) => n.name !== 'GO_Tail'))), /GO_Tail is missing/],
  ['a variant node outside its main node', (r) => edit(r, 'Prefab/GO_Avatar', (t) => { const e = t.root.children.find((n) => n.name === 'GO_Eye'); e.children = e.children.filter((k) => k.name !== 'GO_EyeK'); }), /GO_EyeK must be a child of GO_Eye/],
  ['a switchable node at the wrong starting order', (r) => edit(r, 'Prefab/GO_Avatar', (t) => (t.root.children.find((n) => n.name === 'GO_Glass').components[0].order = 45)), /GO_Glass starts at draw order 45/],
  ['a starting shirt at the other order set', (r) => edit(r, 'Prefab/GO_Avatar', (t) => (t.root.children.find((n) => n.name === 'GO_ShirtB').components[0].order = 40)), /starting shirt's draw orders are 20,21,40/],
  ['a rig sprite that does not exist', (r) => edit(r, 'Prefab/GO_Avatar', (t) => (t.root.children.find((n) => n.name === 'GO_Hat').components[0].sprite = 'Images/Avatar/R/R999U')), /GO_Hat shows Images\/Avatar\/R\/R999U/],
];

for (const [name, breakIt, expected] of CASES) {
  test(`the check finds ${name}`, () => {
    const root = soundRoot();
    breakIt(root);
    const errors = checkRoot(root);
    assert.ok(errors.some((e) => expected.test(e)), `expected ${expected} among:\n${errors.join('\n')}`);
  });
}

