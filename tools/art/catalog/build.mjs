// The picker grid's row templates: "Prefab/ButtonView" (item lists, 108-unit rows),
// "Prefab/ButtonView_Color" (colour lists, 68) and "Prefab/ButtonView_Preset" (the preset list,
// 220, one button a row). Sources are the templates themselves in assets/catalog/Prefab; the cook
// checks that each is a template whose rows hold ButtonItem cells with the nodes the cells use.
import fs from 'node:fs';
import path from 'node:path';
import { runFamily } from '../../cook/lib/index.mjs';

const CELL_NODES = ['GO_Container', 'Img_ButtonSprite', 'GO_Selected'];

function names(node, out = new Set()) {
  if (node.name) out.add(node.name);
  for (const child of node.children ?? []) names(child, out);
  return out;
}

function check(file, doc) {
  if (doc.template !== 1 || !doc.root) throw new Error(`${file}: not a template (needs "template": 1 and "root")`);
  const root = doc.root;
  if (!(root.components ?? []).some((c) => c.type === 'ButtonView')) throw new Error(`${file}: the root has no ButtonView`);
  const cells = (root.children ?? []).filter((c) => (c.components ?? []).some((k) => k.type === 'ButtonItem'));
  if (!cells.length) throw new Error(`${file}: the row has no ButtonItem cells`);
  for (const cell of cells) {
    const inside = names(cell);
    for (const wanted of CELL_NODES) if (!inside.has(wanted)) throw new Error(`${file}: cell ${cell.name} has no ${wanted}`);
  }
}

runFamily(import.meta.url, async (cook) => {
  const dir = path.join('assets', 'catalog', 'Prefab');
  for (const entry of fs.readdirSync(dir).sort()) {
    if (!entry.endsWith('.json')) continue;
    const file = path.join(dir, entry);
    let doc;
    try {
      doc = JSON.parse(fs.readFileSync(file, 'utf8'));
    } catch (e) {
      throw new Error(`${file}: ${e.message}`);
    }
    check(file, doc);
    cook.writeJson(`Prefab/${entry.slice(0, -'.json'.length)}`, doc);
  }
});
