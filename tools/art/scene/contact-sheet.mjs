// Contact sheets of the cooked scene catalogue, for looking at the art:
//   node tools/art/scene/contact-sheet.mjs <resource root> <out dir>
// Writes one sheet per category (each item as the app draws it, on a checkerboard, with its
// code; red frames mark sprites whose drawing touches the canvas edge), the backgrounds, the
// presets, and a strip of frames per animation.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { encodePng, rasterizeSync } from '../../cook/lib/index.mjs';
import { ResourceRoot } from './resources.mjs';
import { STILL_ATLAS, pad3 } from './check.mjs';

const FONT = '/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf';
const esc = (s) => String(s).replace(/&/g, '&amp;').replace(/</g, '&lt;');
const href = (img) => `data:image/png;base64,${encodePng(img, 1).toString('base64')}`;
const checker = `<pattern id="ck" width="24" height="24" patternUnits="userSpaceOnUse"><rect width="24" height="24" fill="#d8d8e0"/><rect width="12" height="12" fill="#f4f4f8"/><rect x="12" y="12" width="12" height="12" fill="#f4f4f8"/></pattern>`;

function edgeTouch(img) {
  const { width: w, height: h, data } = img;
  for (let x = 0; x < w; x++) if (data[x * 4 + 3] > 40 || data[((h - 1) * w + x) * 4 + 3] > 40) return true;
  for (let y = 0; y < h; y++) if (data[y * w * 4 + 3] > 40 || data[(y * w + w - 1) * 4 + 3] > 40) return true;
  return false;
}

// cells: [{img, label}]; each image is fitted into a cell of `cell` pixels.
function sheet(title, cells, { cell = 200, cols = 10, bg = 'url(#ck)' } = {}) {
  const lh = 26, pad = 10;
  const rows = Math.ceil(cells.length / cols);
  const W = cols * (cell + pad) + pad, H = 60 + rows * (cell + lh + pad) + pad;
  let body = `<rect width="${W}" height="${H}" fill="#3a3046"/><text x="${pad}" y="40" font-family="Noto Sans" font-weight="bold" font-size="28" fill="#fff">${esc(title)}</text>`;
  cells.forEach((c, i) => {
    const x = pad + (i % cols) * (cell + pad), y = 60 + Math.floor(i / cols) * (cell + lh + pad);
    const k = Math.min(cell / c.img.width, cell / c.img.height, 1);
    const w = c.img.width * k, h = c.img.height * k;
    body += `<rect x="${x}" y="${y}" width="${cell}" height="${cell}" fill="${bg}"/>`;
    body += `<image x="${(x + (cell - w) / 2).toFixed(1)}" y="${(y + (cell - h) / 2).toFixed(1)}" width="${w.toFixed(1)}" height="${h.toFixed(1)}" href="${href(c.img)}"/>`;
    if (c.cut) body += `<rect x="${x + 2}" y="${y + 2}" width="${cell - 4}" height="${cell - 4}" fill="none" stroke="#ff2b2b" stroke-width="4"/>`;
    body += `<text x="${x + cell / 2}" y="${y + cell + 20}" text-anchor="middle" font-family="Noto Sans" font-size="16" fill="#fff">${esc(c.label)}</text>`;
  });
  const svg = `<svg xmlns="http://www.w3.org/2000/svg" width="${W}" height="${H}"><defs>${checker}</defs>${body}</svg>`;
  return rasterizeSync(svg, { fonts: [FONT] });
}

export function contactSheets(dir, out) {
  const root = new ResourceRoot(dir);
  fs.mkdirSync(out, { recursive: true });
  const written = [];
  const save = (name, img) => { const f = path.join(out, name); fs.writeFileSync(f, encodePng(img)); written.push(f); };
  const counts = root.json('Data/SceneItemCount').iItemCount;
  const strips = [];
  const stillOf = (letter, row, k) => {
    if (row.sCode[4] !== '0') {
      const anim = root.anim(`ImagesAni/${letter}/${row.sCode}`);
      strips.push({ letter, code: row.sCode, anim });
      return root.atlasSprite(anim.atlas, anim.frames[0].sprite);
    }
    if (letter === 'E') return root.sprite(`Images/Scene/E/${row.sCode}`);
    return root.atlasSprite(STILL_ATLAS(letter), `${letter}${pad3(k)}0`);
  };
  for (const [i, letter] of ['B', 'C', 'D', 'E', 'F'].entries()) {
    const rows = root.json(`Data/Scene${letter}`).Llist;
    const cells = [];
    for (let k = 0; k < counts[i]; k++) {
      const row = letter === 'E' ? rows[2 * k] : rows[k];
      const img = stillOf(letter, row, letter === 'E' ? 2 * k : k);
      cells.push({ img, label: `${k} ${row.sCode}${row.sCode[4] !== '0' ? ' ~' : ''}`, cut: edgeTouch(img) });
    }
    save(`scene-${letter}.png`, sheet(`Scene ${letter}: ${counts[i]} items (~ animated, red frame = cut at the edge)`, cells, { cols: letter === 'E' || letter === 'F' ? 8 : 12, cell: letter === 'E' || letter === 'F' ? 240 : 160 }));
    const buttons = [];
    for (let k = 0; k < counts[i]; k++) buttons.push({ img: root.sprite(`ClothesButtons/Scene/${letter}/${pad3(k)}`), label: pad3(k) });
    save(`buttons-${letter}.png`, sheet(`Picker buttons ${letter}`, buttons, { cols: 16, cell: 128 }));
  }
  const g = root.json('Data/SceneG').Llist;
  const bgCells = g.slice(0, counts[5]).map((row, k) => {
    let img;
    if (row.sCode.startsWith('#')) img = root.sprite(`ClothesButtons/Scene/G/${pad3(k)}`);
    else if (row.sCode[4] === '0') img = root.sprite(`Images/Scene/G/${row.sCode}`);
    else { const anim = root.anim(`ImagesAni/G/${row.sCode}`); strips.push({ letter: 'G', code: row.sCode, anim }); img = root.atlasSprite(anim.atlas, anim.frames[0].sprite); }
    return { img, label: `${k} ${row.sCode}` };
  });
  save('scene-G.png', sheet(`Backgrounds: ${counts[5]}`, bgCells, { cols: 9, cell: 220 }));
  const gButtons = g.slice(0, counts[5]).map((_, k) => ({ img: root.sprite(`ClothesButtons/Scene/G/${pad3(k)}`), label: pad3(k) }));
  save('buttons-G.png', sheet('Picker buttons G', gButtons, { cols: 16, cell: 128 }));
  const h = root.atlas('ClothesButtons/Scene/H/H');
  const hCells = Object.keys(h.sprites).sort().map((name) => ({ img: root.atlasSprite('ClothesButtons/Scene/H/H', name), label: `preset ${+name}` }));
  save('scene-H.png', sheet(`Presets: ${hCells.length} (button atlas)`, hCells, { cols: 6, cell: 200 }));
  // Frame strips: every frame of every animation side by side, so motion and loop can be read.
  const stripCells = [];
  for (const s of strips) {
    const names = s.anim.frames.map((f) => f.sprite);
    names.forEach((n, k) => stripCells.push({ img: root.atlasSprite(s.anim.atlas, n), label: k === 0 ? s.code : `${k}` }));
    const rest = 16 - (names.length % 16 || 16);
    for (let k = 0; k < rest; k++) stripCells.push({ img: { width: 1, height: 1, data: Buffer.alloc(4) }, label: '' });
  }
  save('animations.png', sheet(`Animation frames (${strips.length} animations, one per row)`, stripCells, { cols: 16, cell: 110 }));
  return written;
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [dir, out] = process.argv.slice(2);
  if (!dir || !out) { console.error('usage: contact-sheet.mjs <resource root> <out dir>'); process.exit(2); }
  for (const f of contactSheets(dir, out)) console.log(f);
}
