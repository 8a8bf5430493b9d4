// Cooks the avatar family: every doll part of the 21 categories with its variant layers, the bare
// doll's skin and lower bodies, the catalogue and palette tables, the picker buttons and the rig
// template.
//   node tools/art/avatar/build.mjs --out <resource root> [--state <dir>] [--jobs N]

import { runFamily, crop, createImage } from '../../cook/lib/index.mjs';
import { drawOver, shrink, contentBounds, fill } from './lib/compose.mjs';
import { CANVAS, ORIGIN } from './lib/doll.mjs';
import { svgDoc, drawRegion } from './lib/svg.mjs';
import * as body from './parts/body.mjs';
import { LETTERS, itemList, drawItem, spritePath, stem, readJson, nodesOfCategory, palettes } from './lib/catalog.mjs';
import { swatch, noneSwatch } from './parts/swatches.mjs';
import { rigTemplate } from './lib/rig.mjs';

const BUTTON = 160;
// The colours the picker buttons are drawn in (palette choice per palette letter).
const BUTTON_CHOICE = { A: 3, B: 0, C: 1, D: 0, E: 0, F: 0 };

const pad3 = (i) => (i < 0 ? '-' + String(-i).padStart(3, '0') : String(i).padStart(3, '0'));

/** Union of the opaque bounds of several images of one canvas region, in canvas pixels (row 0 is
 * the canvas top), grown to even sides so the centre sits on a whole pixel (the rig places
 * sprites by their centre). */
function sharedFrame(images, region, label) {
  let x0 = Infinity, y0 = Infinity, x1 = -Infinity, y1 = -Infinity;
  for (const img of images) {
    const b = contentBounds(img);
    if (!b) continue;
    x0 = Math.min(x0, b.x); y0 = Math.min(y0, b.y);
    x1 = Math.max(x1, b.x + b.w); y1 = Math.max(y1, b.y + b.h);
  }
  if (x0 === Infinity) throw new Error(`${label}: nothing drawn`);
  const { width: rw, height: rh } = images[0];
  if (x0 === 0 || y0 === 0 || x1 === rw || y1 === rh) throw new Error(`${label}: art touches the edge of the canvas or of its drawing region and would be clipped`);
  if ((x1 - x0) % 2) x1 < rw ? x1++ : x0--;
  if ((y1 - y0) % 2) y1 < rh ? y1++ : y0--;
  // rx/ry: where the frame sits inside the rendered images
  return { x: x0 + region.x, y: y0 + region.y - CANVAS.top, w: x1 - x0, h: y1 - y0, rx: x0, ry: y0 };
}

// Frames are in image pixels, whose first row is the canvas's top.
const union = (a, b) => {
  const x = Math.min(a.x, b.x), y = Math.min(a.y, b.y);
  return { x, y, w: Math.max(a.x + a.w, b.x + b.w) - x, h: Math.max(a.y + a.h, b.y + b.h) - y };
};
/** The part of a symmetric pair that lies right of the doll's middle, in canvas pixels. */
function rightHalf(img, frame) {
  const mid = Math.max(0, Math.round(CANVAS.cx - frame.x));
  const half = crop(img, mid, 0, img.width - mid, img.height);
  const b = contentBounds(half);
  return b ? { x: frame.x + mid + b.x, y: frame.y + b.y, w: b.w, h: b.h } : frame;
}

/** Cuts an image to the circle inscribed in it, with a soft edge. */
function roundOff(img) {
  const r = img.width / 2 - 1;
  const c = (img.width - 1) / 2;
  for (let y = 0; y < img.height; y++) {
    for (let x = 0; x < img.width; x++) {
      const d = Math.hypot(x - c, y - c);
      const k = Math.max(0, Math.min(1, r - d + 0.5));
      const i = (y * img.width + x) * 4 + 3;
      img.data[i] = Math.round(img.data[i] * k);
    }
  }
}

const centreOf = (fr) => ({ x: fr.x + fr.w / 2 - ORIGIN.x, y: ORIGIN.y - CANVAS.top - (fr.y + fr.h / 2) });

function paletteColour(pals, letter, choice, k) {
  const p = pals.find((q) => q.letter === letter);
  return p.choices[choice][k];
}

runFamily(import.meta.url, async (cook) => {
  const pals = palettes();
  const rig = readJson('rig.json');
  // All layers of one part are rendered over one shared region of the canvas.
  const renderSet = async (frags, label) => {
    const region = drawRegion(frags);
    const imgs = await Promise.all(frags.map((f, i) => cook.raster(svgDoc(f, region), { width: region.w, height: region.h }, `${label} layer ${i}`)));
    const fr = sharedFrame(imgs, region, label);
    return { frame: fr, region, images: imgs.map((img) => crop(img, fr.rx, fr.ry, fr.w, fr.h)) };
  };

  // ---- the bare doll ---------------------------------------------------------------------------
  const faceSkin = body.faceSkin();
  const bodySkin = body.bodySkin();
  const lower = body.lowerBodies();
  const skinSets = [
    { label: 'face skin', sprites: { 'Images/Avatar/SkinFace': faceSkin.base, 'Images/Avatar/SkinFaceS': faceSkin.shade } },
    { label: 'body skin', sprites: { 'Images/Avatar/SkinBody': bodySkin.base, 'Images/Avatar/SkinBodyS': bodySkin.shade } },
    { label: 'lower body', sprites: { 'Images/Avatar/BodyL': lower.bodyL, 'Images/Avatar/BodyP': lower.bodyP } },
  ];
  const skinPositions = {};
  const skinImages = {};
  await Promise.all(
    skinSets.map(async (set) => {
      const names = Object.keys(set.sprites);
      const { frame: fr, images: cropped } = await renderSet(names.map((n) => set.sprites[n]), set.label);
      await Promise.all(names.map((n, i) => cook.writeSprite(n, cropped[i])));
      names.forEach((n, i) => {
        skinPositions[n] = centreOf(fr);
        skinImages[n] = { img: cropped[i], frame: fr };
      });
    }),
  );

  // ---- items -----------------------------------------------------------------------------------
  const tables = {};
  const buttonJobs = [];
  await Promise.all(
    LETTERS.map(async (letter) => {
      const list = itemList(letter);
      const { main, variants } = nodesOfCategory(letter, rig);
      const rows = await Promise.all(
        list.map(async (entry, index) => {
          const layers = drawItem(letter, entry);
          const suffixes = Object.keys(layers);
          const { frame: fr, region, images: cropped } = await renderSet(suffixes.map((s) => layers[s]), entry.code);
          await Promise.all(suffixes.map((s, i) => cook.writeSprite(spritePath(letter, entry.code, s), cropped[i])));
          const c = centreOf(fr);
          const parts = suffixes.map((s, i) => ({ node: s ? variants[s] : main, img: cropped[i], frag: layers[s] }));
          buttonJobs.push({ letter, index, frame: fr, region, parts });
          return { iNumber: index, sCode: entry.code, iXPosition: c.x, iYPosition: c.y };
        }),
      );
      tables[letter] = rows;
      cook.writeJson(`Data/Avatar${letter}`, { Llist: rows });
    }),
  );
  cook.writeJson('Data/AvatarItemCount', { iItemCount: LETTERS.map((l) => tables[l].length) });

  // ---- palettes --------------------------------------------------------------------------------
  for (const p of pals) {
    const entries = [];
    for (const ch of p.choices) {
      if (ch.length !== p.perChoice) throw new Error(`palette ${p.letter}: a choice with ${ch.length} entries, expected ${p.perChoice}`);
      for (const c of ch) {
        if (!/^#[0-9A-Fa-f]{6}([0-9A-Fa-f]{2})?$/.test(c)) throw new Error(`palette ${p.letter}: bad colour ${c}`);
        entries.push({ iNumber: entries.length, sCode: c.toUpperCase() });
      }
    }
    cook.writeJson(`Data/Color${p.letter}`, { Llist: entries });
  }
  cook.writeJson('Data/ColorItemCount', { iItemCount: pals.map((p) => p.choices.length) });

  // ---- picker buttons --------------------------------------------------------------------------
  // The item drawn small and centred, tinted in the button colours; face parts sit on a patch of
  // face skin so that translucent details read.
  const skinTint = (k) => paletteColour(pals, 'A', BUTTON_CHOICE.A, k);
  const buttonTint = (node) => (node.tint ? paletteColour(pals, node.tint[0], BUTTON_CHOICE[node.tint[0]], node.tint[1]) : null);
  const faceParts = [
    { node: rig.skin.find((n) => n.name === 'SR_SkinFace'), ...skinImages['Images/Avatar/SkinFace'] },
    { node: rig.skin.find((n) => n.name === 'SR_SkinFaceS'), ...skinImages['Images/Avatar/SkinFaceS'] },
  ];
  await Promise.all(
    buttonJobs.map(async ({ letter, index, frame, region, parts }) => {
      // What the button frames: eyebrows and eyes on the whole head; mouths, face details and
      // adornments on a round patch of the face around them; one earring of the pair; else the
      // item itself. Items much smaller than the button are drawn again at a larger scale.
      let view = frame;
      let coin = false;
      if ('AB'.includes(letter)) view = union(frame, skinImages['Images/Avatar/SkinFace'].frame);
      else if ('CDE'.includes(letter)) {
        const s0 = Math.max(frame.w, frame.h) * 1.25 + 10;
        view = { x: frame.x + frame.w / 2 - s0 / 2, y: frame.y + frame.h / 2 - s0 / 2, w: s0, h: s0 };
        coin = true;
      }
      if (letter === 'Q') view = rightHalf(parts[0].img, frame);
      const onFace = 'AB'.includes(letter);
      let zoom = 1;
      let layers = parts.map((p) => ({ node: p.node, img: p.img, x: frame.x, y: frame.y }));
      if (Math.max(view.w, view.h) < BUTTON * 0.6) {
        zoom = Math.min(4, Math.floor((BUTTON * 0.8) / Math.max(view.w, view.h)));
        const imgs = await Promise.all(
          parts.map((p, i) => cook.raster(svgDoc(p.frag, region), { width: region.w * zoom, height: region.h * zoom }, `button ${letter}/${index} layer ${i}`)),
        );
        const top = region.y - CANVAS.top;
        layers = parts.map((p, i) => ({ node: p.node, img: imgs[i], x: region.x * zoom, y: top * zoom }));
      }
      const vz = { x: view.x * zoom, y: view.y * zoom, w: view.w * zoom, h: view.h * zoom };
      const k = Math.max(1, Math.ceil((Math.max(vz.w, vz.h) * (coin ? 1 : 1.08) + (coin ? 0 : 12)) / BUTTON));
      const side = k * BUTTON; // a whole multiple of the button, so the downscale is a box filter
      const ox = Math.round(vz.x + vz.w / 2 - side / 2);
      const oy = Math.round(vz.y + vz.h / 2 - side / 2);
      if (onFace) layers.push(...faceParts.map((f) => ({ node: f.node, img: f.img, x: f.frame.x, y: f.frame.y })));
      layers.sort((a, b) => a.node.order - b.node.order);
      const big = createImage(side, side);
      for (const l of layers) drawOver(big, l.img, l.x - ox, l.y - oy, buttonTint(l.node));
      let small = shrink(big, k);
      if (coin) {
        // a round patch of skin behind the part
        const patch = createImage(BUTTON, BUTTON);
        fill(patch, skinTint(0));
        drawOver(patch, small, 0, 0);
        roundOff(patch);
        small = patch;
      }
      await cook.writeSprite(`ClothesButtons/Avatar/${letter}/${pad3(index)}`, small);
    }),
  );
  await Promise.all(
    pals.flatMap((p) => {
      const jobs = p.choices.map(async (ch, i) => {
        const img = await cook.raster(swatch(p.letter, ch), { width: BUTTON, height: BUTTON }, `colour ${p.letter}/${i}`);
        await cook.writeSprite(`ClothesButtons/Color/${p.letter}/${pad3(i)}`, img);
      });
      if ('DEF'.includes(p.letter)) {
        jobs.push(
          (async () => {
            const img = await cook.raster(noneSwatch(), { width: BUTTON, height: BUTTON }, `colour ${p.letter}/none`);
            await cook.writeSprite(`ClothesButtons/Color/${p.letter}/${pad3(-1)}`, img);
          })(),
        );
      }
      return jobs;
    }),
  );

  // ---- the rig ---------------------------------------------------------------------------------
  cook.writeJson('Prefab/GO_Avatar', rigTemplate({ rig, tables, pals, skinPositions, exists: (p) => cook.written.has(`${p}.png`) }));
});
