// The scene content checker must catch each broken rule: a small valid resource root is written,
// broken one way per case, and the checker must name the fault (and accept the intact root).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { checkScene, pad3, SHADOW_SLOTS } from '../../tools/art/scene/check.mjs';
import { createImage, encodePng } from '../../tools/cook/lib/index.mjs';

// A 16 x 16 picture with an opaque middle and a clear ring; `edge` paints the ring too; `dx`
// moves the middle sideways (animation frames).
function picture(edge = false, dx = 0) {
  const img = createImage(16, 16);
  for (let y = 0; y < 16; y++) for (let x = 0; x < 16; x++) {
    if (edge || (x > 2 + dx && x < 13 + dx && y > 2 && y < 13)) img.data.set([200, 80, 80, 255], (y * 16 + x) * 4);
  }
  return img;
}
// An animation sheet: frames 0..n-1 side by side on one page, frame k shifted by shift[k].
function framesPage(shift) {
  const page = createImage(16 * shift.length, 16);
  shift.forEach((dx, k) => { const p = picture(false, dx); for (let y = 0; y < 16; y++) p.data.copy(page.data, (y * page.width + k * 16) * 4, y * 64, y * 64 + 64); });
  return page;
}
const row = (k, code, w = 16, h = 16) => ({ iNumber: k, sCode: code, iWidth: w, iHeight: h, iWidthCollider: 12, iHeightCollider: 12, iOffsetX: 0, iOffsetY: 0, iXPosition: 0, iYPosition: 0 });

function fixture() {
  const files = new Map();
  const json = (p, v) => files.set(`${p}.json`, v);
  const png = (p, img = picture()) => files.set(`${p}.png`, img);
  const atlas = (p, names, img = picture()) => {
    const sprites = {};
    for (const n of names) sprites[n] = { page: 0, x: 0, y: 0, w: 16, h: 16, offsetX: 0, offsetY: 0, width: 16, height: 16 };
    files.set(`${p}.atlas.json`, { pages: [`${p.split('/').pop()}_0.png`], sprites });
    files.set(`${path.posix.dirname(p)}/${p.split('/').pop()}_0.png`, img);
  };
  const anim = (letter, code, shift = [0, 1, 2, 1]) => {
    const p = `ImagesAni/${letter}/${code}`;
    const sprites = {};
    shift.forEach((_, k) => { sprites[`${code}_${k}`] = { page: 0, x: 16 * k, y: 0, w: 16, h: 16, offsetX: 0, offsetY: 0, width: 16, height: 16 }; });
    files.set(`${p}.atlas.json`, { pages: [`${code}_0.png`], sprites });
    files.set(`ImagesAni/${letter}/${code}_0.png`, framesPage(shift));
    files.set(`${p}.anim.json`, { atlas: p, loop: true, frames: shift.map((_, k) => ({ sprite: `${code}_${k}`, duration: 0.1 })) });
  };
  files.anim = anim;
  const sizes = { B: 131, C: 2, D: 2, F: 2 };
  for (const [letter, n] of Object.entries(sizes)) {
    const rows = Array.from({ length: n }, (_, k) => row(k, `${letter}${pad3(k)}${k === n - 1 && letter !== 'B' ? 1 : 0}`));
    json(`Data/Scene${letter}`, { Llist: rows });
    atlas(`Atlas/Scene/${letter}`, rows.filter((r) => r.sCode[4] === '0').map((r) => r.sCode));
    rows.filter((r) => r.sCode[4] !== '0').forEach((r) => anim(letter, r.sCode));
  }
  json('Data/SceneE', { Llist: [row(0, 'E0000'), { ...row(1, '#112233', 8, 8) }, row(2, 'E0011'), { ...row(3, '#ffffff', 8, 8) }] });
  png('Images/Scene/E/E0000');
  anim('E', 'E0011');
  json('Data/SceneG', { Llist: [row(0, 'G0000', 1080, 1920), row(1, '#A0B0C0', 1080, 1920), row(2, 'G0021', 1080, 1920)] });
  png('Images/Scene/G/G0000');
  anim('G', 'G0021');
  const counts = [131, 2, 2, 2, 2, 3];
  json('Data/SceneItemCount', { iItemCount: counts });
  ['B', 'C', 'D', 'E', 'F', 'G'].forEach((l, i) => { for (let k = 0; k < counts[i]; k++) png(`ClothesButtons/Scene/${l}/${pad3(k)}`); });
  atlas('ClothesButtons/Scene/H/H', ['000', '001']);
  for (const n of [0, 1]) {
    png(`ClothesButtons/Scene/H/${pad3(n)}`);
    json(`Prefab/Theme/Image_${n}`, { template: 1, root: { name: `Image_${n}`, children: [{ name: 'Background', components: [{ type: 'Image', sprite: 'Images/Scene/G/G0000' }] }, { name: 'Item_0', components: [{ type: 'Image', sprite: 'Atlas/Scene/C#C0000' }] }] } });
  }
  const placed = (tag, children) => ({ template: 1, root: { name: `Image_${tag}`, tag, components: [{ type: 'Image', sprite: 'Atlas/Scene/B#B0010' }, { type: 'BoxCollider' }, { type: 'PointerEvents' }], ...(children ? { children } : {}) } });
  for (const [p, tag] of [['Emoticon', 'Emoticon'], ['Etc', 'Etc'], ['Pet', 'Pet'], ['Font', 'Font'], ['Avatar', 'Avatar'], ['LoadAvatar', 'Avatar']]) json(`Prefab/Image_${p}`, placed(tag));
  json('Prefab/Image_SpeechBubble', placed('SpeechBubble', [{ name: 'InputField', components: [{ type: 'InputField' }], children: [{ name: 'Text', components: [{ type: 'Text' }] }] }]));
  return files;
}

function write(files) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'scene-check-'));
  for (const [rel, v] of files) {
    fs.mkdirSync(path.dirname(path.join(dir, rel)), { recursive: true });
    fs.writeFileSync(path.join(dir, rel), rel.endsWith('.png') ? encodePng(v) : JSON.stringify(v));
  }
  return dir;
}
const table = (files, letter) => files.get(`Data/Scene${letter}.json`).Llist;

test('an intact catalogue passes', () => {
  assert.deepEqual(checkScene(write(fixture())), []);
});

const cases = [
  ['more buttons than table rows', (f) => { f.get('Data/SceneItemCount.json').iItemCount[2] = 3; }, /\(D\): 3 buttons need 3 rows, the table has 2/],
  ['a speech bubble without its text row', (f) => { table(f, 'E').pop(); f.get('Data/SceneItemCount.json').iItemCount[3] = 2; }, /whole bubble pairs|buttons need 4 rows/],
  ['a text colour that is no colour', (f) => { table(f, 'E')[1].sCode = 'red'; }, /text colour "red"/],
  ['a shadow slot holding an animated item', (f) => { table(f, 'B')[SHADOW_SLOTS[3]].sCode = 'B1221'; }, /shadow emoticon must be the still "B1220"/],
  ['a still whose code is not its sprite name', (f) => { table(f, 'C')[0].sCode = 'C0050'; }, /code must be its sprite name "C0000"/],
  ['a missing still sprite', (f) => { delete f.get('Atlas/Scene/D.atlas.json').sprites.D0000; }, /sprite "D0000" not in Atlas\/Scene\/D/],
  ['a missing picker button', (f) => { f.delete('ClothesButtons/Scene/F/001.png'); }, /ClothesButtons\/Scene\/F\/001 missing/],
  ['a missing background picture', (f) => { f.delete('Images/Scene/G/G0000.png'); }, /picture Images\/Scene\/G\/G0000 missing/],
  ['a background colour with a typo', (f) => { table(f, 'G')[1].sCode = '#A0B0C'; }, /colour "#A0B0C"/],
  ['animation frames named off the kind letter', (f) => {
    const a = f.get('ImagesAni/C/C0011.anim.json'); a.frames[1].sprite = 'X1'; f.get('ImagesAni/C/C0011.atlas.json').sprites.X1 = { page: 0, x: 0, y: 0, w: 16, h: 16, offsetX: 0, offsetY: 0, width: 16, height: 16 };
  }, /sprite name "X1" must begin with C/],
  ['an animation whose frames are all alike', (f) => { f.anim('D', 'D0011', [0, 0, 0, 0]); }, /D0011: all frames are the same picture/],
  ['an animation that jumps when it loops', (f) => { f.anim('F', 'F0011', [0, 1, 2, 3, 4]); }, /F0011: the loop jumps/],
  ['a preset button without its template', (f) => { f.get('ClothesButtons/Scene/H/H.atlas.json').sprites['002'] = { page: 0, x: 0, y: 0, w: 16, h: 16, offsetX: 0, offsetY: 0, width: 16, height: 16 }; }, /template Prefab\/Theme\/Image_2 missing/],
  ['a preset template past the button count', (f) => { f.set('Prefab/Theme/Image_2.json', f.get('Prefab/Theme/Image_1.json')); }, /Image_2 exists but has no button/],
  ['a preset naming art that does not exist', (f) => { f.get('Prefab/Theme/Image_1.json').root.children[1].components[0].sprite = 'Atlas/Scene/C#C0990'; }, /Atlas\/Scene\/C#C0990 does not resolve/],
  ['a drawing cut at its canvas edge', (f) => { f.set('Images/Scene/E/E0000.png', picture(true)); }, /Images\/Scene\/E\/E0000: the drawing touches its canvas edge/],
  ['a display size that distorts the sprite', (f) => { table(f, 'F')[0].iWidth = 32; }, /distorts its 16x16 sprite/],
  ['a start position off the stage', (f) => { table(f, 'B')[5].iXPosition = 540; }, /partly off the stage/],
  ['a touch box bigger than the picture', (f) => { table(f, 'B')[7].iWidthCollider = 40; }, /touch box reaches outside/],
  ['a touch box beside the drawing', (f) => { Object.assign(table(f, 'D')[0], { iWidthCollider: 6, iHeightCollider: 6, iOffsetY: -5 }); }, /touch box 6x6 at 0,-5 misses the drawing/],
  ['a touch box far smaller than the drawing', (f) => { Object.assign(table(f, 'C')[0], { iWidthCollider: 4, iHeightCollider: 4 }); }, /misses the drawing/],
  ['a repeated code', (f) => { table(f, 'G')[2].sCode = 'G0000'; }, /code "G0000" repeats row 0/],
  ['a bubble template without its text field', (f) => { delete f.get('Prefab/Image_SpeechBubble.json').root.children; }, /child text input field/],
  ['a placing template with the wrong kind tag', (f) => { f.get('Prefab/Image_Pet.json').root.tag = 'Etc'; }, /Image_Pet: kind tag must be "Pet"/],
];
for (const [name, breakIt, expected] of cases) {
  test(`catches ${name}`, () => {
    const f = fixture();
    breakIt(f);
    const errors = checkScene(write(f));
    assert.ok(errors.some((e) => expected.test(e)), `expected ${expected} among:\n${errors.join('\n')}`);
  });
}
