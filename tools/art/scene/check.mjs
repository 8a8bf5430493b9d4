// Proves the scene catalogue's invariants on a cooked resource root:
//   node tools/art/scene/check.mjs <resource root>
// Prints every broken rule and exits 1 if there is any; the tests run it on the build's root.
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { ResourceRoot } from './resources.mjs';
import { opaqueBounds } from '../../cook/lib/index.mjs';

export const LETTERS = ['B', 'C', 'D', 'E', 'F', 'G'];
export const SHADOW_SLOTS = [0, 120, 121, 122, 127, 128, 129];
export const STILL_ATLAS = (letter) => `Atlas/Scene/${letter}`;
const FIELDS = ['iNumber', 'sCode', 'iWidth', 'iHeight', 'iWidthCollider', 'iHeightCollider', 'iOffsetX', 'iOffsetY', 'iXPosition', 'iYPosition'];
const STAGE_W = 1080, STAGE_H = 1920;
const COLOR = /^#[0-9A-Fa-f]{6}([0-9A-Fa-f]{2})?$/;
const TEMPLATES = {
  'Prefab/Image_Emoticon': 'Emoticon', 'Prefab/Image_Etc': 'Etc', 'Prefab/Image_Pet': 'Pet',
  'Prefab/Image_SpeechBubble': 'SpeechBubble', 'Prefab/Image_Font': 'Font',
  'Prefab/Image_Avatar': 'Avatar', 'Prefab/Image_LoadAvatar': 'Avatar',
};
export const pad3 = (n) => (n < 0 ? '-' + String(-n).padStart(3, '0') : String(n).padStart(3, '0'));

// Opaque pixels on the outermost ring mean the drawing ran past its canvas and was cut.
function touchesEdge(img, threshold = 40) {
  const { width: w, height: h, data } = img;
  const a = (x, y) => data[(y * w + x) * 4 + 3];
  for (let x = 0; x < w; x++) if (a(x, 0) > threshold || a(x, h - 1) > threshold) return true;
  for (let y = 0; y < h; y++) if (a(0, y) > threshold || a(w - 1, y) > threshold) return true;
  return false;
}

// Mean difference of two same-sized frames, over all channels, 0..255.
function frameDistance(a, b) {
  let sum = 0;
  for (let i = 0; i < a.data.length; i++) sum += Math.abs(a.data[i] - b.data[i]);
  return sum / a.data.length;
}

export function checkScene(dir, { pixels = true } = {}) {
  const root = new ResourceRoot(dir);
  const errors = [];
  const fail = (msg) => errors.push(msg);

  const counts = root.json('Data/SceneItemCount');
  if (!counts || !Array.isArray(counts.iItemCount) || counts.iItemCount.length !== 6) {
    fail('Data/SceneItemCount: needs iItemCount with 6 counts (B..G)');
    return errors;
  }
  const tables = {};
  for (const [i, letter] of LETTERS.entries()) {
    const t = root.json(`Data/Scene${letter}`);
    if (!t || !Array.isArray(t.Llist) || !t.Llist.length) { fail(`Data/Scene${letter}: missing or empty Llist`); continue; }
    tables[letter] = t.Llist;
    t.Llist.forEach((row, k) => {
      for (const field of FIELDS) {
        const v = row[field];
        if (field === 'sCode' ? typeof v !== 'string' : !Number.isInteger(v) || v < -2147483648 || v > 2147483647) {
          fail(`Data/Scene${letter}[${k}].${field}: ${JSON.stringify(v)} is not a ${field === 'sCode' ? 'string' : '32-bit integer'}`);
        }
      }
    });
    const n = counts.iItemCount[i];
    const perButton = letter === 'E' ? 2 : 1;
    if (!Number.isInteger(n) || n < 1) fail(`Data/SceneItemCount[${i}] (${letter}): ${n} is not a positive count`);
    else if (n * perButton > t.Llist.length) fail(`Data/SceneItemCount[${i}] (${letter}): ${n} buttons need ${n * perButton} rows, the table has ${t.Llist.length}`);
  }
  if (errors.length) return errors;

  const checkEdges = (img, what) => { if (pixels && touchesEdge(img)) fail(`${what}: the drawing touches its canvas edge (cut off)`); };
  const checkAnim = (letter, code, what, w, h) => {
    const resPath = `ImagesAni/${letter}/${code}`;
    const anim = root.anim(resPath);
    if (!anim) { fail(`${what}: animation ${resPath} missing`); return; }
    if (!Array.isArray(anim.frames) || anim.frames.length < 2) { fail(`${resPath}: needs at least 2 frames`); return; }
    if (!root.atlas(anim.atlas)) { fail(`${resPath}: its atlas ${anim.atlas} is missing`); return; }
    let firstSize = null;
    const images = [];
    anim.frames.forEach((f, k) => {
      if (!(f.duration > 0)) fail(`${resPath} frame ${k}: duration must be positive`);
      if (typeof f.sprite !== 'string' || !f.sprite.startsWith(letter)) fail(`${resPath} frame ${k}: sprite name "${f.sprite}" must begin with ${letter}`);
      const img = root.atlasSprite(anim.atlas, f.sprite);
      if (!img) { fail(`${resPath} frame ${k}: sprite "${f.sprite}" not in atlas ${anim.atlas}`); return; }
      firstSize ??= [img.width, img.height];
      if (img.width !== firstSize[0] || img.height !== firstSize[1]) fail(`${resPath} frame ${k}: size differs from frame 0, the picture would jump`);
      if (letter !== 'G') checkEdges(img, `${resPath} frame ${k}`);
      images.push(img);
    });
    if (pixels && images.length === anim.frames.length) checkMotion(images, resPath);
    if (firstSize && w && !sameAspect(firstSize, [w, h])) fail(`${what}: display ${w}x${h} distorts its ${firstSize[0]}x${firstSize[1]} frames`);
  };
  // The touch box must lie over what is drawn (stage y is up, image rows go down): most of the
  // box on the drawing, and most of the drawing under the box.
  const checkTouchBox = (row, img, what) => {
    const b = opaqueBounds(img, 48);
    if (!b) return;
    const k = img.width / row.iWidth;
    const cw = row.iWidthCollider * k, ch = row.iHeightCollider * k;
    const cx = img.width / 2 + row.iOffsetX * k, cy = img.height / 2 - row.iOffsetY * k;
    const ix = Math.max(0, Math.min(cx + cw / 2, b.x + b.w) - Math.max(cx - cw / 2, b.x));
    const iy = Math.max(0, Math.min(cy + ch / 2, b.y + b.h) - Math.max(cy - ch / 2, b.y));
    const overlap = ix * iy;
    if (overlap < 0.6 * cw * ch || overlap < 0.5 * b.w * b.h) fail(`${what}: touch box ${row.iWidthCollider}x${row.iHeightCollider} at ${row.iOffsetX},${row.iOffsetY} misses the drawing`);
  };
  // An animation must move, and its loop must not jump: going from the last frame back to the
  // first may change the picture no more than the biggest step between neighbouring frames.
  const checkMotion = (images, resPath) => {
    if (images.some((im) => im.width !== images[0].width || im.height !== images[0].height)) return;
    const steps = images.map((im, k) => frameDistance(im, images[(k + 1) % images.length]));
    const wrap = steps.pop();
    const biggest = Math.max(...steps);
    if (biggest === 0 && wrap === 0) fail(`${resPath}: all frames are the same picture, nothing moves`);
    else if (wrap > 2 * biggest + 0.25) fail(`${resPath}: the loop jumps from the last frame back to the first`);
  };
  const sameAspect = ([a, b], [c, d]) => Math.abs(a / b - c / d) <= 0.03 * (a / b);
  const checkCode = (letter, code, what) => {
    if (!new RegExp(`^${letter}\\d{3}.`).test(code)) fail(`${what}: code "${code}" is not ${letter}, three digits and an animation flag`);
  };
  const checkPlacement = (row, what) => {
    const { iWidth: w, iHeight: h } = row;
    if (w <= 0 || h <= 0) fail(`${what}: display size ${w}x${h} must be positive`);
    if (row.iWidthCollider <= 0 || row.iHeightCollider <= 0) fail(`${what}: touch box ${row.iWidthCollider}x${row.iHeightCollider} must be positive`);
    if (Math.abs(row.iOffsetX) + row.iWidthCollider / 2 > w / 2 + 1 || Math.abs(row.iOffsetY) + row.iHeightCollider / 2 > h / 2 + 1) {
      fail(`${what}: touch box reaches outside the picture`);
    }
    if (Math.abs(row.iXPosition) + w / 2 > STAGE_W / 2 || Math.abs(row.iYPosition) + h / 2 > STAGE_H / 2) {
      fail(`${what}: starts at ${row.iXPosition},${row.iYPosition}, partly off the stage`);
    }
  };
  const codesSeen = (letter, rows) => {
    const seen = new Map();
    rows.forEach(([code, k]) => {
      if (seen.has(code)) fail(`Data/Scene${letter}[${k}]: code "${code}" repeats row ${seen.get(code)}; a saved scene would reload the first`);
      else seen.set(code, k);
    });
  };

  // Stickers, pets and letters: still rows are atlas sprites named by position.
  for (const letter of ['B', 'C', 'D', 'F']) {
    const rows = tables[letter];
    const n = counts.iItemCount[LETTERS.indexOf(letter)];
    const atlasPath = STILL_ATLAS(letter);
    if (!root.atlas(atlasPath)) { fail(`${atlasPath}: still-sprite atlas missing`); continue; }
    rows.slice(0, n).forEach((row, k) => {
      const what = `Data/Scene${letter}[${k}] ${row.sCode}`;
      checkCode(letter, row.sCode, what);
      checkPlacement(row, what);
      if (row.sCode[4] === '0') {
        const name = `${letter}${pad3(k)}0`;
        if (row.sCode !== name) fail(`${what}: a still item's code must be its sprite name "${name}"`);
        const img = root.atlasSprite(atlasPath, name);
        if (!img) { fail(`${what}: sprite "${name}" not in ${atlasPath}`); return; }
        if (!sameAspect([img.width, img.height], [row.iWidth, row.iHeight])) fail(`${what}: display ${row.iWidth}x${row.iHeight} distorts its ${img.width}x${img.height} sprite`);
        checkEdges(img, `${atlasPath}#${name}`);
        if (pixels) checkTouchBox(row, img, what);
      } else {
        checkAnim(letter, row.sCode, what, row.iWidth, row.iHeight);
      }
    });
    codesSeen(letter, rows.slice(0, n).map((r, k) => [r.sCode, k]));
  }

  // Shadow emoticons sit at fixed positions and are known by their sprite names.
  const b = tables.B;
  for (const p of SHADOW_SLOTS) {
    const name = `B${pad3(p)}0`;
    if (p >= counts.iItemCount[0]) fail(`shadow emoticon position ${p} is past the emoticon buttons`);
    else if (b[p].sCode !== name) fail(`Data/SceneB[${p}]: a shadow emoticon must be the still "${name}", is "${b[p].sCode}"`);
  }

  // Speech bubbles: a bubble row, then its text row.
  const e = tables.E;
  if (e.length % 2) fail(`Data/SceneE: ${e.length} rows do not make whole bubble pairs`);
  for (let k = 0; k < counts.iItemCount[3]; k++) {
    const bubble = e[2 * k], text = e[2 * k + 1];
    const what = `Data/SceneE[${2 * k}] ${bubble.sCode}`;
    checkCode('E', bubble.sCode, what);
    checkPlacement(bubble, what);
    if (!COLOR.test(text.sCode)) fail(`Data/SceneE[${2 * k + 1}]: text colour "${text.sCode}" is not #RRGGBB`);
    if (text.iWidth <= 0 || text.iHeight <= 0 || Math.abs(text.iXPosition) + text.iWidth / 2 > bubble.iWidth / 2 || Math.abs(text.iYPosition) + text.iHeight / 2 > bubble.iHeight / 2) {
      fail(`Data/SceneE[${2 * k + 1}]: text field ${text.iWidth}x${text.iHeight} at ${text.iXPosition},${text.iYPosition} does not fit its bubble`);
    }
    if (bubble.sCode[4] === '0') {
      const p = `Images/Scene/E/${bubble.sCode}`;
      if (!root.hasSprite(p)) { fail(`${what}: image ${p} missing`); continue; }
      const img = root.sprite(p);
      if (!sameAspect([img.width, img.height], [bubble.iWidth, bubble.iHeight])) fail(`${what}: display size distorts its image`);
      checkEdges(img, p);
    } else {
      checkAnim('E', bubble.sCode, what, bubble.iWidth, bubble.iHeight);
    }
  }
  codesSeen('E', e.slice(0, 2 * counts.iItemCount[3]).filter((_, k) => k % 2 === 0).map((r, k) => [r.sCode, 2 * k]));

  // Backgrounds: a colour, a picture or an animation.
  tables.G.slice(0, counts.iItemCount[5]).forEach((row, k) => {
    const code = row.sCode;
    if (code.startsWith('#')) {
      if (!COLOR.test(code)) fail(`Data/SceneG[${k}]: colour "${code}" is not #RRGGBB or #RRGGBBAA`);
      return;
    }
    checkCode('G', code, `Data/SceneG[${k}]`);
    if (code[4] === '0') {
      if (!root.hasSprite(`Images/Scene/G/${code}`)) fail(`Data/SceneG[${k}]: picture Images/Scene/G/${code} missing`);
    } else {
      checkAnim('G', code, `Data/SceneG[${k}]`);
    }
  });
  codesSeen('G', tables.G.slice(0, counts.iItemCount[5]).map((r, k) => [r.sCode, k]).filter(([c]) => !c.startsWith('#')));

  // Picker buttons of every list, and the presets behind list H.
  for (const [i, letter] of LETTERS.entries()) {
    for (let k = 0; k < counts.iItemCount[i]; k++) {
      const p = `ClothesButtons/Scene/${letter}/${pad3(k)}`;
      if (!root.hasSprite(p)) fail(`button image ${p} missing`);
    }
  }
  const presetAtlas = root.atlas('ClothesButtons/Scene/H/H');
  const presets = presetAtlas ? Object.keys(presetAtlas.sprites).length : 0;
  if (!presets) fail('ClothesButtons/Scene/H/H: preset button atlas missing or empty');
  for (let n = 0; n < presets; n++) {
    if (!root.hasSprite(`ClothesButtons/Scene/H/${pad3(n)}`)) fail(`button image ClothesButtons/Scene/H/${pad3(n)} missing`);
    const t = root.json(`Prefab/Theme/Image_${n}`);
    if (!t) { fail(`preset ${n}: template Prefab/Theme/Image_${n} missing`); continue; }
    checkTemplateRefs(root, t, `Prefab/Theme/Image_${n}`, fail);
  }
  if (root.json(`Prefab/Theme/Image_${presets}`)) fail(`preset template Prefab/Theme/Image_${presets} exists but has no button: the atlas count must equal the preset count`);

  for (const [p, tag] of Object.entries(TEMPLATES)) {
    const t = root.json(p);
    if (!t) { fail(`placing template ${p} missing`); continue; }
    if (t.template !== 1 || !t.root) { fail(`${p}: not a version 1 template`); continue; }
    if (t.root.tag !== tag) fail(`${p}: kind tag must be "${tag}", is "${t.root.tag}"`);
    const types = (t.root.components || []).map((c) => c.type);
    for (const need of ['Image', 'BoxCollider', 'PointerEvents']) if (!types.includes(need)) fail(`${p}: needs a ${need} component`);
    if (tag === 'SpeechBubble') {
      const field = (t.root.children || []).find((c) => (c.components || []).some((x) => x.type === 'InputField'));
      if (!field || !(field.children || []).some((c) => (c.components || []).some((x) => x.type === 'Text'))) {
        fail(`${p}: needs a child text input field with a text widget`);
      }
    }
    checkTemplateRefs(root, t, p, fail);
  }
  return errors;
}

// Every sprite and animation a template names must resolve.
function checkTemplateRefs(root, t, where, fail) {
  const walk = (node, at) => {
    for (const c of node.components || []) {
      if (c.sprite) {
        const [res, name] = c.sprite.split('#');
        const ok = name ? !!root.atlas(res)?.sprites[name] : root.hasSprite(res);
        if (!ok) fail(`${where} ${at}: sprite ${c.sprite} does not resolve`);
      }
      if (c.animation && !root.anim(c.animation)) fail(`${where} ${at}: animation ${c.animation} does not resolve`);
    }
    (node.children || []).forEach((ch, k) => walk(ch, `${at}/${ch.name ?? k}`));
  };
  walk(t.root, t.root.name ?? '');
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const dir = process.argv[2];
  if (!dir) { console.error('usage: check.mjs <resource root>'); process.exit(2); }
  const t0 = performance.now();
  const errors = checkScene(dir);
  for (const e of errors) console.error(`scene content: ${e}`);
  const secs = ((performance.now() - t0) / 1000).toFixed(1);
  if (errors.length) { console.error(`scene content: ${errors.length} broken rule(s) in ${dir}`); process.exit(1); }
  console.log(`scene content: all rules hold in ${dir} (${secs} s)`);
}
