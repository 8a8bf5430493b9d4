// Cooks the avatar family: every doll part of the 21 categories with its variant layers, the bare
// doll's skin and lower bodies, the catalogue and palette tables, the picker buttons and the rig
// template.
//   node tools/art/avatar/build.mjs --out <resource root> [--state <dir>] [--jobs N]

import { runFamily, crop, createImage } from '../../cook/lib/index.mjs';
import { drawOver, shrink, contentBounds } from './lib/compose.mjs';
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
    return { frame: fr, images: imgs.map((img) => crop(img, fr.rx, fr.ry, fr.w, fr.h)) };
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
          const { frame: fr, images: cropped } = await renderSet(suffixes.map((s) => layers[s]), entry.code);
          await Promise.all(suffixes.map((s, i) => cook.writeSprite(spritePath(letter, entry.code, s), cropped[i])));
          const c = centreOf(fr);
          const parts = suffixes.map((s, i) => ({ node: s ? variants[s] : main, img: cropped[i] }));
          buttonJobs.push({ letter, index, frame: fr, parts });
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
  const buttonTint = (node) => (node.tint ? paletteColour(pals, node.tint[0], BUTTON_CHOICE[node.tint[0]], node.tint[1]) : null);
  const faceParts = [
    { node: rig.skin.find((n) => n.name === 'SR_SkinFace'), ...skinImages['Images/Avatar/SkinFace'] },
    { node: rig.skin.find((n) => n.name === 'SR_SkinFaceS'), ...skinImages['Images/Avatar/SkinFaceS'] },
  ];
  await Promise.all(
    buttonJobs.map(async ({ letter, index, frame, parts }) => {
      const onFace = 'ABCDE'.includes(letter);
      // a whole multiple of the button size, so the downscale is a plain box filter
      const k = Math.max(1, Math.ceil((Math.max(frame.w, frame.h) * (onFace ? 1.35 : 1.08) + 12) / BUTTON));
      const side = k * BUTTON;
      const ox = Math.round(frame.x + frame.w / 2 - side / 2);
      const oy = Math.round(frame.y + frame.h / 2 - side / 2);
      const layers = parts.map((p) => ({ ...p, frame }));
      if (onFace) layers.push(...faceParts);
      layers.sort((a, b) => a.node.order - b.node.order);
      const big = createImage(side, side);
      for (const l of layers) drawOver(big, l.img, l.frame.x - ox, l.frame.y - oy, buttonTint(l.node));
      await cook.writeSprite(`ClothesButtons/Avatar/${letter}/${pad3(index)}`, shrink(big, k));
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
