// Ships the app shell's data: screen layouts and window templates (Screens/, Prefab/), the text
// table of each language (Text/Language_<index>) and the product data (Data/Product), all JSON
// from assets/app/. Each file is parsed here so a typo fails the build, and every language must
// carry every text the English table has (a missing one would silently show English).
import fs from 'node:fs';
import path from 'node:path';
import { runFamily } from '../../cook/lib/index.mjs';

const SOURCE = 'assets/app';
const LANGUAGES = 14;

function walk(dir) {
  return fs.readdirSync(dir, { withFileTypes: true }).flatMap((e) => {
    const p = path.join(dir, e.name);
    return e.isDirectory() ? walk(p) : [p];
  });
}

function checkTexts(tables) {
  const english = tables[0];
  if (!english) throw new Error(`${SOURCE}/Text/Language_0.json: the English table is missing`);
  for (let i = 0; i < LANGUAGES; i++) {
    const t = tables[i];
    const where = `${SOURCE}/Text/Language_${i}.json`;
    if (!t) throw new Error(`${where}: missing`);
    if (typeof t.code !== 'string' || typeof t.strings !== 'object') throw new Error(`${where}: needs "code" and "strings"`);
    for (const key of Object.keys(english.strings)) {
      if (typeof t.strings[key] !== 'string' || t.strings[key] === '') throw new Error(`${where}: no text for "${key}"`);
    }
    for (const key of Object.keys(t.strings)) {
      if (!(key in english.strings)) throw new Error(`${where}: "${key}" is not an English text key`);
    }
  }
}

runFamily(import.meta.url, async (cook) => {
  const files = walk(SOURCE).filter((f) => f.endsWith('.json')).sort();
  const tables = [];
  for (const file of files) {
    let obj;
    try {
      obj = JSON.parse(fs.readFileSync(file, 'utf8'));
    } catch (e) {
      throw new Error(`${file}: ${e.message}`);
    }
    const rel = path.relative(SOURCE, file).replace(/\\/g, '/').replace(/\.json$/, '');
    const m = rel.match(/^Text\/Language_(\d+)$/);
    if (m) tables[Number(m[1])] = obj;
    if (rel.startsWith('Screens/') || rel.startsWith('Prefab/')) {
      if (obj.template !== 1 || typeof obj.root !== 'object') throw new Error(`${file}: not a template (needs "template": 1 and "root")`);
    }
    cook.writeJson(rel, obj);
  }
  checkTexts(tables);
});
