// The run-time text fonts. On desktop the text engine finds them through fontconfig; mobile builds
// set PW_BUNDLE_FONTS=1 and get copies under "Fonts/" (cooked, never in git), with the file names
// the text engine looks for first (platform/text/FontLibrary.cpp).
import fs from 'node:fs';
import { runFamily } from '../../cook/lib/index.mjs';

const FONTS = [
  { file: '/usr/share/fonts/truetype/andika/Andika-Regular.ttf', package: 'fonts-sil-andika' },
  { file: '/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf', package: 'fonts-noto-core' },
  { file: '/usr/share/fonts/truetype/noto/NotoSansThai-Regular.ttf', package: 'fonts-noto-core' },
  { file: '/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc', package: 'fonts-noto-cjk' },
  { file: '/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf', package: 'fonts-noto-color-emoji' },
];

runFamily(import.meta.url, async (cook) => {
  if (process.env.PW_BUNDLE_FONTS !== '1') return;
  for (const font of FONTS) {
    if (!fs.existsSync(font.file)) throw new Error(`font file ${font.file} missing: install ${font.package}`);
    cook.copyFile(font.file, `Fonts/${font.file.split('/').pop()}`);
  }
});
