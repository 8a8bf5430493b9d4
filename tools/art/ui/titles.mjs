// The title art per language index: the app's name in each language's own script, as sticker
// lettering. Written to "UI/Title_<index>" (0..13), the images the main menu's title nodes show.
import { renderLettering, fontFile, FONTS, createImage, blit } from '../../cook/lib/index.mjs';

const LATIN = { text: 'Pennywhim', font: 'cherrybomb', family: FONTS.cherrybomb.family };
export const TITLES = [
  LATIN, // 0 English
  { text: 'ペニーウィム', font: 'cherrybomb', family: FONTS.cherrybomb.family }, // 1 Japanese
  { text: '페니윔', font: 'cjk', family: 'Noto Sans CJK KR' }, // 2 Korean
  { text: '佩妮奇想', font: 'cjk', family: 'Noto Sans CJK SC' }, // 3 Simplified Chinese
  { text: '佩妮奇想', font: 'cjk', family: 'Noto Sans CJK TC' }, // 4 Traditional Chinese
  LATIN, LATIN, LATIN, LATIN, // 5 French, 6 German, 7 Spanish, 8 Portuguese
  { text: 'Пеннивим', font: 'comfortaa', family: FONTS.comfortaa.family }, // 9 Russian
  { text: 'เพนนีวิม', font: 'thai', family: FONTS.thai.family, lineWidth: 10, embolden: 4 }, // 10 Thai
  LATIN, LATIN, LATIN, // 11 Vietnamese, 12 Italian, 13 Indonesian
];

// The sticker colours of the title: sunny yellow letters with a plum outline.
const STYLE = { fill: '#ffd23f', shade: '#f7a823', line: '#6b3fa0', shadow: 0.22 };
export const TITLE_W = 960, TITLE_H = 300;

export async function cookTitles(cook) {
  const done = new Map();
  await Promise.all(TITLES.map(async (t, i) => {
    const key = `${t.text}|${t.family}`;
    if (!done.has(key)) {
      done.set(key, (async () => {
        const thin = t.font !== 'cherrybomb';
        const img = await renderLettering(cook, {
          text: t.text, family: t.family, fonts: [fontFile(t.font)], size: 200, ...STYLE,
          lineWidth: t.lineWidth ?? (thin ? 15 : 18), rimWidth: 14, embolden: t.embolden ?? (thin ? 8 : 0),
          gloss: thin ? 0.6 : 0.75, glossDepth: thin ? 0.03 : 0.05, glossBand: thin ? 0.4 : 1,
          weight: 'bold', spacing: thin ? 10 : 0,
        }, `title ${i} "${t.text}"`);
        return fitInto(img, TITLE_W, TITLE_H);
      })());
    }
    await cook.writeSprite(`UI/Title_${i}`, await done.get(key));
  }));
}

// Every title has the same canvas so the menu's layout places them alike; wide names are
// scaled down (box filter) to fit, short ones are centred.
function fitInto(img, w, h) {
  const k = Math.min(1, w / img.width, h / img.height);
  const src = k < 1 ? downscale(img, k) : img;
  const out = createImage(w, h);
  blit(out, src, Math.floor((w - src.width) / 2), Math.floor((h - src.height) / 2));
  return out;
}

function downscale(img, k) {
  const W = Math.max(1, Math.round(img.width * k)), H = Math.max(1, Math.round(img.height * k));
  const out = createImage(W, H);
  const sx = img.width / W, sy = img.height / H;
  for (let y = 0; y < H; y++) {
    for (let x = 0; x < W; x++) {
      let r = 0, g = 0, b = 0, a = 0, n = 0;
      for (let yy = Math.floor(y * sy); yy < Math.min(img.height, Math.ceil((y + 1) * sy)); yy++) {
        for (let xx = Math.floor(x * sx); xx < Math.min(img.width, Math.ceil((x + 1) * sx)); xx++) {
          const i = (yy * img.width + xx) * 4, al = img.data[i + 3];
          r += img.data[i] * al; g += img.data[i + 1] * al; b += img.data[i + 2] * al; a += al; n++;
        }
      }
      const o = (y * W + x) * 4;
      if (a) { out.data[o] = Math.round(r / a); out.data[o + 1] = Math.round(g / a); out.data[o + 2] = Math.round(b / a); }
      out.data[o + 3] = Math.round(a / n);
    }
  }
  return out;
}
