// The text fonts: "Fonts/fonts.json" names the interface font and, per language index, the
// order in which fonts are tried for a run of text (the first that has the glyph draws it).
// On desktop the files are found through fontconfig by family and style; mobile builds set
// PW_BUNDLE_FONTS=1 and get copies of the files under "Fonts/" (cooked, never in git).
import fs from 'node:fs';
import path from 'node:path';
import { runFamily } from '../../cook/lib/index.mjs';

const NOTO = '/usr/share/fonts/truetype/noto', NOTO_CJK = '/usr/share/fonts/opentype/noto';
const cjk = (face) => ({
  package: 'fonts-noto-cjk',
  regular: { file: `${NOTO_CJK}/NotoSansCJK-Regular.ttc`, face },
  bold: { file: `${NOTO_CJK}/NotoSansCJK-Bold.ttc`, face },
});

const FONTS = {
  Comfortaa: { package: 'fonts-comfortaa', regular: { file: '/usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf', face: 0 }, bold: { file: '/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf', face: 0 } },
  'M PLUS 1': { package: 'fonts-mplus', regular: { file: '/usr/share/fonts/opentype/mplus/Mplus1-Regular.otf', face: 0 }, bold: { file: '/usr/share/fonts/opentype/mplus/Mplus1-Bold.otf', face: 0 } },
  'Noto Sans': { package: 'fonts-noto-core', regular: { file: `${NOTO}/NotoSans-Regular.ttf`, face: 0 }, bold: { file: `${NOTO}/NotoSans-Bold.ttf`, face: 0 } },
  'Noto Looped Thai': { package: 'fonts-noto-core', regular: { file: `${NOTO}/NotoLoopedThai-Regular.ttf`, face: 0 }, bold: { file: `${NOTO}/NotoLoopedThai-Bold.ttf`, face: 0 } },
  'Noto Sans CJK JP': cjk(0),
  'Noto Sans CJK KR': cjk(1),
  'Noto Sans CJK SC': cjk(2),
  'Noto Sans CJK TC': cjk(3),
};

// The rounded Comfortaa reads friendly for Latin, Vietnamese and Cyrillic; each other script
// leads with its own font. Typed text in any script still finds a font further down.
const LATIN = ['Comfortaa', 'Noto Sans', 'Noto Sans CJK JP', 'Noto Looped Thai'];
const CHAINS = [
  LATIN, // 0 English
  ['M PLUS 1', 'Noto Sans CJK JP', 'Comfortaa', 'Noto Sans', 'Noto Looped Thai'], // 1 Japanese
  ['Noto Sans CJK KR', 'Comfortaa', 'Noto Sans', 'Noto Looped Thai'], // 2 Korean
  ['Noto Sans CJK SC', 'Comfortaa', 'Noto Sans', 'Noto Looped Thai'], // 3 Simplified Chinese
  ['Noto Sans CJK TC', 'Comfortaa', 'Noto Sans', 'Noto Looped Thai'], // 4 Traditional Chinese
  LATIN, LATIN, LATIN, LATIN, // 5 French, 6 German, 7 Spanish, 8 Portuguese
  LATIN, // 9 Russian (Comfortaa has Cyrillic)
  ['Noto Looped Thai', 'Comfortaa', 'Noto Sans', 'Noto Sans CJK JP'], // 10 Thai (its fonts have no Latin)
  LATIN, LATIN, LATIN, // 11 Vietnamese, 12 Italian, 13 Indonesian
];

runFamily(import.meta.url, async (cook) => {
  const bundle = process.env.PW_BUNDLE_FONTS === '1';
  const fonts = {};
  for (const [family, f] of Object.entries(FONTS)) {
    const entry = { package: f.package };
    for (const style of ['regular', 'bold']) {
      const { file, face } = f[style];
      if (!fs.existsSync(file)) throw new Error(`font file ${file} missing: install ${f.package} (tools/deps/assets.txt)`);
      entry[style] = { file: path.basename(file), face, fontconfig: `${family}:style=${style === 'bold' ? 'Bold' : 'Regular'}` };
      if (bundle && !cook.written.has(path.join('Fonts', path.basename(file)))) cook.copyFile(file, `Fonts/${path.basename(file)}`);
    }
    fonts[family] = entry;
  }
  for (const chain of CHAINS) for (const family of chain) if (!fonts[family]) throw new Error(`chain names unknown font ${family}`);
  cook.writeJson('Fonts/fonts', { ui: 'Comfortaa', bundled: bundle, fonts, chains: CHAINS });
});
