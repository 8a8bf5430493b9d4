// Cooks the scene catalogue: tables Data/SceneB..G and Data/SceneItemCount, the still-sprite
// atlases Atlas/Scene/{B,C,D,F}, speech bubbles Images/Scene/E/*, backgrounds Images/Scene/G/*,
// animations ImagesAni/{letter}/{code}, picker buttons ClothesButtons/Scene/{letter}/{index:000},
// the preset button atlas ClothesButtons/Scene/H/H and the placing and preset templates.
import { runFamily, Atlas, opaqueBounds } from '../../cook/lib/index.mjs';
import { sceneItems, pad3, FRAME_SECONDS } from './items.mjs';
import { backgroundItems } from './backgrounds.mjs';
import { presetItems } from './presets.mjs';
import { placingTemplates, presetTemplate } from './templates.mjs';
import { fitSvg, assetsDir } from './svg.mjs';
import fs from 'node:fs';
import path from 'node:path';

export const STILL_ATLAS = (letter) => `Atlas/Scene/${letter}`;
const BUTTON = 128;

// The touch box hugs what is drawn: the opaque bounds of the picture (of all frames together for
// an animation), a little inset, as an offset from the picture's centre with y up.
function fitTouchBox(row, images) {
  let x0 = Infinity, y0 = Infinity, x1 = -Infinity, y1 = -Infinity;
  for (const img of images) {
    const b = opaqueBounds(img, 48);
    if (!b) continue;
    x0 = Math.min(x0, b.x); y0 = Math.min(y0, b.y); x1 = Math.max(x1, b.x + b.w); y1 = Math.max(y1, b.y + b.h);
  }
  if (!(x1 > x0)) return;
  const k = row.iWidth / images[0].width;
  const inset = 0.9;
  row.iWidthCollider = Math.max(24, Math.round((x1 - x0) * k * inset));
  row.iHeightCollider = Math.max(24, Math.round((y1 - y0) * k * inset));
  row.iOffsetX = Math.round(((x0 + x1) / 2 - images[0].width / 2) * k);
  row.iOffsetY = Math.round((images[0].height / 2 - (y0 + y1) / 2) * k);
}
const PRESET_BUTTON = 200;

runFamily(import.meta.url, async (cook) => {
  const items = sceneItems();
  const backgrounds = backgroundItems();
  const jobs = [];

  // Animations: one atlas per item beside its .anim.json; frame sprites carry the item's code
  // as prefix, so they all begin with the category letter.
  const writeAnimation = async (resPath, code, frames, label, seconds = FRAME_SECONDS) => {
    const atlas = new Atlas(resPath);
    const images = await Promise.all(frames.map((svg, k) => cook.raster(svg, {}, `${label} frame ${k}`)));
    images.forEach((img, k) => atlas.add(`${code}_${k}`, img, { source: label }));
    await cook.writeAtlas(atlas);
    cook.writeAnim(resPath, { atlas: resPath, frames: frames.map((_, k) => ({ sprite: `${code}_${k}`, duration: seconds })) });
    return images;
  };
  const writeButton = async (letter, index, svg, w, h, label, own = null) => {
    const img = await cook.raster(own ? own(BUTTON) : fitSvg(svg, w, h, BUTTON, BUTTON), {}, `${label} button`);
    await cook.writeSprite(`ClothesButtons/Scene/${letter}/${pad3(index)}`, img);
  };

  for (const letter of ['B', 'C', 'D', 'F']) {
    const atlas = new Atlas(STILL_ATLAS(letter));
    jobs.push((async () => {
      await Promise.all(items[letter].map(async (it) => {
        const { sCode: code, iNumber: index, iWidth: w, iHeight: h } = it.row;
        if (it.frames) {
          fitTouchBox(it.row, await writeAnimation(`ImagesAni/${letter}/${code}`, code, it.frames, it.label));
        } else {
          const img = await cook.raster(it.still, {}, it.label);
          atlas.add(code, img, { source: it.label });
          fitTouchBox(it.row, [img]);
        }
        await writeButton(letter, index, it.still, w, h, it.label, it.button);
      }));
      await cook.writeAtlas(atlas);
      cook.writeJson(`Data/Scene${letter}`, { Llist: items[letter].map((it) => it.row) });
    })());
  }

  jobs.push(...items.E.map(async (it, k) => {
    const code = it.row.sCode;
    if (it.frames) await writeAnimation(`ImagesAni/E/${code}`, code, it.frames, it.label);
    else await cook.writeSprite(`Images/Scene/E/${code}`, await cook.raster(it.still, {}, it.label));
    await writeButton('E', k, it.still, it.row.iWidth, it.row.iHeight, it.label);
  }));
  cook.writeJson('Data/SceneE', { Llist: items.E.flatMap((it) => [it.row, it.textRow]) });

  jobs.push(...backgrounds.map(async (bg) => {
    const code = bg.row.sCode;
    if (bg.frames) await writeAnimation(`ImagesAni/G/${code}`, code, bg.frames, bg.label, bg.frameSeconds);
    else if (bg.still) await cook.writeSprite(`Images/Scene/G/${code}`, await cook.raster(bg.still, {}, bg.label));
    const img = await cook.raster(bg.button(BUTTON), {}, `${bg.label} button`);
    await cook.writeSprite(`ClothesButtons/Scene/G/${pad3(bg.row.iNumber)}`, img);
  }));
  cook.writeJson('Data/SceneG', { Llist: backgrounds.map((bg) => bg.row) });

  cook.writeJson('Data/SceneItemCount', {
    iItemCount: [items.B.length, items.C.length, items.D.length, items.E.length, items.F.length, backgrounds.length],
  });

  // Presets: a button each, in one atlas whose sprite count is the number of presets.
  const presets = presetItems(items, backgrounds);
  const presetAtlas = new Atlas('ClothesButtons/Scene/H/H');
  jobs.push((async () => {
    await Promise.all(presets.map(async (p, n) => {
      const img = await cook.raster(p.button(PRESET_BUTTON), {}, `preset ${n} button`);
      presetAtlas.add(pad3(n), img, { trim: false, source: `preset ${n}` });
      await cook.writeSprite(`ClothesButtons/Scene/H/${pad3(n)}`, img);
    }));
    await cook.writeAtlas(presetAtlas);
  })());
  presets.forEach((p, n) => cook.writeJson(`Prefab/Theme/Image_${n}`, presetTemplate(p, n)));

  // Licence texts of this family's outside sources, beside the app's other licences.
  const licenceDir = path.join(assetsDir, 'licenses');
  for (const f of fs.readdirSync(licenceDir).filter((n) => n.endsWith('.txt')).sort()) cook.copyFile(path.join(licenceDir, f), `licenses/${f}`);
  cook.writeFile('licenses/CREDITS-scene.md', fs.readFileSync(path.join(assetsDir, 'CREDITS.md')));

  await Promise.all(jobs);
  // After the jobs: the templates' defaults take the touch boxes fitted to the pictures.
  for (const [resPath, tree] of Object.entries(placingTemplates(items))) cook.writeJson(resPath, tree);
});
