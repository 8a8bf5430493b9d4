// The rig template: the GO_Avatar node tree in the engine's template format, dressed as the
// starting avatar (item 0 of the starting categories, colour choice 0 of every palette, the layer
// values the screen is entered with).

import { LETTERS, stem } from './catalog.mjs';

const SCALE = [100, 100];

export function rigTemplate({ rig, tables, pals, skinPositions, exists }) {
  const colour = (tintRef) => {
    if (!tintRef) return '#FFFFFF';
    const p = pals.find((q) => q.letter === tintRef[0]);
    return p.choices[0][tintRef[1]].toUpperCase();
  };
  const children = [];
  for (const s of rig.skin) {
    const pos = skinPositions[s.sprite];
    children.push({
      name: s.name,
      position: [pos.x, pos.y],
      scale: SCALE,
      components: [{ type: 'SpriteRenderer', sprite: s.sprite, color: colour(s.tint), order: s.order }],
    });
  }
  for (const it of rig.items) {
    const cat = it.categories[0];
    const letter = LETTERS[cat];
    const entry = tables[letter][0];
    const worn = rig.startItems.includes(cat);
    let order = it.order;
    if (rig.layerOrders[it.name]) order = rig.layerOrders[it.name][rig.entryLayers[it.name]];
    const shirtSet = it.name === 'GO_ShirtB' ? rig.shirtOrders[entry.sCode[4]] : null;
    if (shirtSet) order = shirtSet[2];
    if (it.name === 'GO_Hat') order = entry.sCode[4] === 'U' ? rig.hatOrders.U : rig.hatOrders.other;
    const node = {
      name: it.name,
      active: worn,
      position: [entry.iXPosition, entry.iYPosition],
      scale: SCALE,
      components: [{ type: 'SpriteRenderer', sprite: `Images/Avatar/${letter}/${entry.sCode}`, color: colour(it.tint), order }],
    };
    const kids = [];
    for (const c of it.children || []) {
      const path = `Images/Avatar/${letter}/${stem(entry.sCode)}${c.suffix}`;
      const has = exists(path);
      if (!has && !c.optional) throw new Error(`rig: ${path} is missing`);
      let shown = has;
      if (c.shownWith) shown = exists(`Images/Avatar/${letter}/${stem(entry.sCode)}H`);
      let corder = c.order;
      if (shirtSet) corder = shirtSet[c.suffix === 'H' ? 0 : 1];
      const comp = { type: 'SpriteRenderer', color: colour(c.tint), order: corder };
      if (has) comp.sprite = path;
      kids.push({ name: c.name, active: shown, components: [comp] });
    }
    if (kids.length) node.children = kids;
    children.push(node);
  }
  return { template: 1, root: { name: rig.root, children } };
}
