// Preset themes: the layouts of assets/scene/presets.json resolved to catalogue rows, their
// button pictures, and the node list their templates are made of.
import fs from 'node:fs';
import path from 'node:path';
import { assetsDir, svgDoc } from './svg.mjs';
import { backgroundData, TILE_W, TILE_H } from './backgrounds.mjs';
import { W, H } from './paint.mjs';

export const presetData = JSON.parse(fs.readFileSync(path.join(assetsDir, 'presets.json'), 'utf8'));

const embed = (svg, x, y, w, h) => `<image x="${x.toFixed(1)}" y="${y.toFixed(1)}" width="${w.toFixed(1)}" height="${h.toFixed(1)}" href="data:image/svg+xml;base64,${Buffer.from(svg).toString('base64')}"/>`;

// items: the catalogue of items.mjs; backgrounds: the rows of backgrounds.mjs.
export function presetItems(items, backgrounds) {
  return presetData.list.map((p, n) => {
    const bgIndex = backgroundData.list.findIndex((e) => e.picture === p.background || e.pattern === p.background);
    if (bgIndex < 0) throw new Error(`preset ${n} "${p.name}": no background "${p.background}"`);
    const bg = backgrounds[bgIndex];
    const parts = p.items.map(([cat, what, x, y, scale]) => {
      const letter = cat[0], animated = cat.endsWith('*');
      const list = items[letter];
      if (!list) throw new Error(`preset ${n} "${p.name}": unknown category ${cat}`);
      const it = list.find((i) => (i.icon === what || i.text === what) && !!i.frames === animated);
      if (!it) throw new Error(`preset ${n} "${p.name}": ${cat} has no ${animated ? 'animated ' : ''}"${what}"`);
      const { sCode: code, iWidth: w, iHeight: h } = it.row;
      return { letter, code, animated, x, y, w: Math.round(w * scale), h: Math.round(h * scale), still: it.still };
    });
    // The whole preset at stage size; embeds go one level deep only (the renderer refuses deeper).
    const body = () => {
      let out = '';
      if (bg.still) out += embed(bg.still, 0, 0, W, H);
      else for (let ty = 0; ty < H; ty += TILE_H) for (let tx = 0; tx < W; tx += TILE_W) out += embed(bg.frames[0], tx, ty, TILE_W, TILE_H);
      for (const q of parts) out += embed(q.still, W / 2 + q.x - q.w / 2, H / 2 - q.y - q.h / 2, q.w, q.h);
      return out;
    };
    const picture = () => svgDoc(W, H, body());
    // Button: the whole stage as a portrait card in the middle of a square.
    const button = (size) => {
      const ch = size - 12, cw = Math.round(ch * W / H), x = (size - cw) / 2, y = 6, k = ch / H;
      return svgDoc(size, size,
        `<defs><clipPath id="card"><rect x="${x}" y="${y}" width="${cw}" height="${ch}" rx="14"/></clipPath></defs>` +
        `<rect x="${x - 2}" y="${y + 4}" width="${cw + 4}" height="${ch}" rx="16" fill="#2b2233" opacity="0.25"/>` +
        `<g clip-path="url(#card)"><g transform="translate(${x} ${y}) scale(${k.toFixed(5)})">${body()}</g></g>` +
        `<rect x="${x}" y="${y}" width="${cw}" height="${ch}" rx="14" fill="none" stroke="#ffffff" stroke-width="5"/>`);
    };
    return { name: p.name, background: bg, parts, picture, button };
  });
}
