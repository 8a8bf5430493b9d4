// The slot templates of the saved-work strips: "Prefab/Scroll_Avatar", "Prefab/Scroll_Scene",
// "Prefab/Scroll_Movie", "Prefab/Scroll_SData" and "Prefab/Scroll_Frame". Sources are the
// templates themselves in assets/records/Prefab. The strip connects every control of a slot to
// its slot when it makes it, so a template that binds a callback by name is refused here (it
// would reach the wrong handler, or none); which child is which is checked by the strip's tests
// against these cooked files.
import fs from 'node:fs';
import path from 'node:path';
import { runFamily } from '../../cook/lib/index.mjs';

const CALLBACK_FIELDS = ['onClick', 'onEndEdit', 'onValueChanged'];

function check(file, node, where = node.name ?? '') {
  for (const component of node.components ?? []) {
    for (const field of CALLBACK_FIELDS) {
      if (field in component) throw new Error(`${file}: ${where} binds ${field}; the strip connects slot controls itself`);
    }
  }
  for (const child of node.children ?? []) check(file, child, `${where}/${child.name ?? ''}`);
}

runFamily(import.meta.url, async (cook) => {
  const dir = path.join('assets', 'records', 'Prefab');
  for (const entry of fs.readdirSync(dir).sort()) {
    if (!entry.endsWith('.json')) continue;
    const file = path.join(dir, entry);
    let doc;
    try {
      doc = JSON.parse(fs.readFileSync(file, 'utf8'));
    } catch (e) {
      throw new Error(`${file}: ${e.message}`);
    }
    if (doc.template !== 1 || !doc.root) throw new Error(`${file}: not a template (needs "template": 1 and "root")`);
    check(file, doc.root);
    cook.writeJson(`Prefab/${entry.slice(0, -'.json'.length)}`, doc);
  }
});
