// Ships the app shell's data: screen layouts and window templates (Screens/, Prefab/), the text
// tables of each language and the product data (Data/Product), all JSON from assets/app/. Each
// file is parsed here so a typo fails the build, and every language must carry every text the
// English table has (a missing one would silently show English).
//
// Texts come in groups: the shell's own (Text/Language_<index>) and one folder per work screen
// (Text/<Group>/Language_<index>), so each module keeps its texts beside the others' without
// sharing a file. A key belongs to one group only. "Text/Groups" lists the groups for the app.
//
// The tutorial screenshots (assets/app/Tutorial/<letter><page>.png in English and
// assets/app/Tutorial/<code>/<letter><page>.png in the language of that code, made from the app by
// tools/tutorial-shots.mjs) ship as sprites "Tutorial/A1", "Tutorial/ja/A1" ...; each must be one
// of the tutorials' pages in one of the languages and exactly the size of the window's picture
// area, so a stale or misnamed shot fails here, and all of them together must stay under
// TUTORIAL_BUDGET bytes: fourteen languages of pictures are most of what the app ships. They are
// copied as they are (the tool made them palette PNGs); only their header is read.
import fs from 'node:fs';
import path from 'node:path';
import { runFamily } from '../../cook/lib/index.mjs';

const SOURCE = 'assets/app';
const LANGUAGES = 14;
// Pages per tutorial (avatar A, scene B, studio C) and the picture area of Prefab/Tutorial_Window.
const TUTORIAL_PAGES = { A: 7, B: 11, C: 7 };
const SHOT_SIZE = [800, 560];
const TUTORIAL_BUDGET = 12e6;

const PNG_SIGNATURE = Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]);

// Width and height from a PNG's header chunk, which must come first.
function pngSize(file, bytes) {
  if (bytes.length < 24 || !bytes.subarray(0, 8).equals(PNG_SIGNATURE) || bytes.toString('latin1', 12, 16) !== 'IHDR') {
    throw new Error(`${file}: not a PNG file`);
  }
  return [bytes.readUInt32BE(16), bytes.readUInt32BE(20)];
}

// `rel` is the picture's path below Tutorial/: "B10.png" or "<code>/B10.png".
function checkShot(file, rel, bytes, codes) {
  const parts = rel.split('/');
  const code = parts.length === 2 ? parts[0] : null;
  if (parts.length > 2 || (code !== null && (!codes.has(code) || code === codes.values().next().value))) {
    throw new Error(`${file}: tutorial pictures go in Tutorial/ (English) or Tutorial/<code>/ of another language (${[...codes].slice(1).join(', ')})`);
  }
  const name = path.basename(file, '.png');
  const m = name.match(/^([ABC])([1-9][0-9]?)$/);
  if (!m || Number(m[2]) > TUTORIAL_PAGES[m[1]]) throw new Error(`${file}: not a tutorial page (A1..A7, B1..B11, C1..C7)`);
  const [width, height] = pngSize(file, bytes);
  if (width !== SHOT_SIZE[0] || height !== SHOT_SIZE[1]) {
    throw new Error(`${file}: ${width} x ${height}, the picture area is ${SHOT_SIZE[0]} x ${SHOT_SIZE[1]}`);
  }
  return `Tutorial/${code ? `${code}/` : ''}${name}.png`;
}

function walk(dir) {
  return fs.readdirSync(dir, { withFileTypes: true }).flatMap((e) => {
    const p = path.join(dir, e.name);
    return e.isDirectory() ? walk(p) : [p];
  });
}

// A counted text's other forms ("restore_done.one", ".few", ".many"): each language has the forms
// its own grammar needs (app/PluralRules.h), so they are not asked of every language.
const PLURAL_FORM = /^(.+)\.(zero|one|two|few|many)$/;

function checkTexts(group, tables) {
  const dir = group ? `${SOURCE}/Text/${group}` : `${SOURCE}/Text`;
  const english = tables[0];
  if (!english) throw new Error(`${dir}/Language_0.json: the English table is missing`);
  const isForm = (key) => {
    const m = key.match(PLURAL_FORM);
    return m !== null && typeof english.strings[m[1]] === 'string' && !PLURAL_FORM.test(m[1]);
  };
  for (let i = 0; i < LANGUAGES; i++) {
    const t = tables[i];
    const where = `${dir}/Language_${i}.json`;
    if (!t) throw new Error(`${where}: missing`);
    if (typeof t.code !== 'string' || typeof t.strings !== 'object') throw new Error(`${where}: needs "code" and "strings"`);
    for (const key of Object.keys(english.strings)) {
      if (isForm(key)) continue;
      if (typeof t.strings[key] !== 'string' || t.strings[key] === '') throw new Error(`${where}: no text for "${key}"`);
    }
    for (const key of Object.keys(t.strings)) {
      if (isForm(key)) {
        if (typeof t.strings[key] !== 'string' || t.strings[key] === '') throw new Error(`${where}: no text for "${key}"`);
        continue;
      }
      if (!(key in english.strings)) throw new Error(`${where}: "${key}" is not an English text key`);
    }
  }
}

runFamily(import.meta.url, async (cook) => {
  const files = walk(SOURCE).filter((f) => f.endsWith('.json')).sort();
  const groups = new Map();  // group name ('' for the shell's) -> tables by language
  for (const file of files) {
    let obj;
    try {
      obj = JSON.parse(fs.readFileSync(file, 'utf8'));
    } catch (e) {
      throw new Error(`${file}: ${e.message}`);
    }
    const rel = path.relative(SOURCE, file).replace(/\\/g, '/').replace(/\.json$/, '');
    const m = rel.match(/^Text\/(?:([A-Za-z]+)\/)?Language_(\d+)$/);
    if (m) {
      const group = m[1] ?? '';
      if (!groups.has(group)) groups.set(group, []);
      groups.get(group)[Number(m[2])] = obj;
    }
    if (rel.startsWith('Screens/') || rel.startsWith('Prefab/')) {
      if (obj.template !== 1 || typeof obj.root !== 'object') throw new Error(`${file}: not a template (needs "template": 1 and "root")`);
    }
    cook.writeJson(rel, obj);
  }
  if (!groups.has('')) throw new Error(`${SOURCE}/Text/Language_0.json: the English table is missing`);
  const owner = new Map();
  for (const [group, tables] of groups) {
    checkTexts(group, tables);
    for (const key of Object.keys(tables[0].strings)) {
      if (owner.has(key)) throw new Error(`text "${key}" is in both ${owner.get(key) || 'the shell'}'s and ${group || 'the shell'}'s tables`);
      owner.set(key, group);
    }
  }
  const codes = new Set(groups.get('').map((t) => t.code));  // English first
  let tutorialBytes = 0;
  for (const file of walk(SOURCE).filter((f) => f.endsWith('.png')).sort()) {
    const rel = path.relative(SOURCE, file).replace(/\\/g, '/');
    if (!rel.startsWith('Tutorial/')) throw new Error(`${file}: the app family ships pictures only under Tutorial/`);
    const bytes = fs.readFileSync(file);
    tutorialBytes += bytes.length;
    cook.writeFile(checkShot(file, rel.slice('Tutorial/'.length), bytes, codes), bytes);
  }
  if (tutorialBytes > TUTORIAL_BUDGET) {
    throw new Error(`${SOURCE}/Tutorial: the tutorial pictures take ${(tutorialBytes / 1e6).toFixed(2)} MB, over the budget of ${TUTORIAL_BUDGET / 1e6} MB (make them again with tools/tutorial-shots.mjs, which writes palette PNGs)`);
  }
  cook.writeJson('Text/Groups', { groups: [...groups.keys()].filter((g) => g).sort() });
});
