// Ships the credits page and the licence text of every outside source with the app, under
// <root>/licenses/. A content family that keeps its own copy of a licence (assets/<family>/
// licenses/) ships that file itself; this family then leaves that name to it, so every output
// has one maker.
import fs from 'node:fs';
import path from 'node:path';
import { runFamily } from '../../cook/lib/index.mjs';

runFamily(import.meta.url, async (cook) => {
  const dir = 'assets/licenses';
  const texts = fs.readdirSync(dir).filter((f) => f.endsWith('.txt')).sort();
  if (!texts.length) throw new Error(`${dir}: no licence texts`);
  const shippedElsewhere = new Map();
  for (const family of fs.readdirSync('assets', { withFileTypes: true })) {
    const own = path.join('assets', family.name, 'licenses');
    if (!family.isDirectory() || family.name === 'licenses' || !fs.existsSync(own)) continue;
    for (const f of fs.readdirSync(own)) if (f.endsWith('.txt')) shippedElsewhere.set(f, family.name);
  }
  const credits = fs.readFileSync('assets/CREDITS.md', 'utf8');
  // Every licence the credits page points to must ship, or the page promises a text we lack.
  for (const m of credits.matchAll(/licenses\/([\w.-]+\.txt)/g)) {
    if (!texts.includes(m[1]) && !shippedElsewhere.has(m[1])) throw new Error(`assets/CREDITS.md: names licenses/${m[1]}, which does not exist`);
  }
  cook.writeFile('licenses/CREDITS.md', credits);
  for (const f of texts) {
    if (shippedElsewhere.has(f)) console.log(`licenses: licenses/${f} ships with the ${shippedElsewhere.get(f)} family`);
    else cook.copyFile(path.join(dir, f), `licenses/${f}`);
  }
});
