// The run-time text fonts. On desktop the text engine finds them through fontconfig; mobile and web
// builds set PW_BUNDLE_FONTS=1 and get copies under "Fonts/" (cooked, never in git), with the file
// names the text engine looks for first (platform/text/FontLibrary.cpp).
//
// The two Latin faces are cut down to the scripts the app's languages are written and typed in
// (pyftsubset, Debian's fonttools): whole Latin with Vietnamese and the combining marks, Greek,
// Cyrillic, and the punctuation, currency, arrow and symbol blocks; every OpenType feature and the
// hinting stay, so they draw as the whole fonts do. What goes is what no child of these languages
// types (Armenian, Georgian, IPA extensions beyond the spacing modifiers, ...). Thai is small and
// whole. The CJK collection and the colour emoji stay whole: a child types any of their
// characters, and the web build fetches them only when a language or the work screens need them
// (platform/web/groups/resource-groups.json).
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { runFamily } from '../../cook/lib/index.mjs';

const LATIN_KEPT = [
  '0020-007E', '00A0-02FF', '0300-036F', '0370-03FF', '0400-052F', '1AB0-1AFF', '1DC0-1DFF',
  '1E00-1EFF', '1F00-1FFF', '2000-206F', '2070-209F', '20A0-20CF', '2100-218F', '2190-21FF',
  '2200-22FF', '2460-24FF', '25A0-25FF', '2600-26FF', 'A720-A7FF', 'FB00-FB06', 'FEFF', 'FFFD',
];

const FONTS = [
  { file: '/usr/share/fonts/truetype/andika/Andika-Regular.ttf', package: 'fonts-sil-andika', keep: LATIN_KEPT },
  { file: '/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf', package: 'fonts-noto-core', keep: LATIN_KEPT },
  { file: '/usr/share/fonts/truetype/noto/NotoSansThai-Regular.ttf', package: 'fonts-noto-core' },
  { file: '/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc', package: 'fonts-noto-cjk' },
  { file: '/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf', package: 'fonts-noto-color-emoji' },
];

function subset(font) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'pennywhim-font-'));
  const out = path.join(dir, path.basename(font.file));
  try {
    execFileSync('pyftsubset', [font.file, `--unicodes=${font.keep.join(',')}`, '--layout-features=*',
      '--name-IDs=*', '--name-languages=*', '--notdef-outline',
      `--output-file=${out}`], { stdio: ['ignore', 'ignore', 'pipe'] });
    return fs.readFileSync(out);
  } catch (error) {
    if (error.code === 'ENOENT') throw new Error('pyftsubset missing: install fonttools (tools/deps/web.txt)');
    throw new Error(`pyftsubset ${font.file}: ${error.stderr || error.message}`);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

runFamily(import.meta.url, async (cook) => {
  if (process.env.PW_BUNDLE_FONTS !== '1') return;
  for (const font of FONTS) {
    if (!fs.existsSync(font.file)) throw new Error(`font file ${font.file} missing: install ${font.package}`);
    const rel = `Fonts/${path.basename(font.file)}`;
    if (font.keep) cook.writeFile(rel, subset(font));
    else cook.copyFile(font.file, rel);
  }
});
