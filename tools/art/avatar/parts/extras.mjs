// Accessories and add-ons: necklaces (P), earrings (Q), hats (R), glasses (S), wings (T) and
// tails (U). All coloured art.

import { flat, blob, ellipse, circle, capsule, pair, mirror, star, heart, rrect, poly, f } from '../lib/svg.mjs';
import { P, CANVAS } from '../lib/doll.mjs';
import { col } from './clothes.mjs';

const cx = CANVAS.cx;
const G = (shapes, c, extra = {}) => ({ shapes, col: typeof c === 'string' ? col(c) : c, shade: [-6, -6], ...extra });

// ---- necklaces --------------------------------------------------------------------------------
export function necklace(e) {
  const y0 = P.neckTop + 46;
  const groups = [];
  const chain = [];
  const n = e.beads ? 13 : 0;
  for (let i = 0; i < n; i++) {
    const a = Math.PI * (0.12 + (0.76 * i) / (n - 1));
    chain.push(circle(cx + 52 * Math.cos(a) * -1, y0 + 34 * Math.sin(a), e.beadR || 8));
  }
  if (e.kind === 'bowtie') {
    const w = `M${cx} ${y0 + 10}L${cx + 38} ${y0 - 10}L${cx + 38} ${y0 + 30}Z`;
    groups.push(G([w, mirror(w)], e.color, { lineWidth: 5 }), G([rrect(cx - 10, y0, 20, 20, 6)], e.color, { lineWidth: 5 }));
    return { '': flat(groups) };
  }
  if (e.kind === 'scarf') {
    const band = blob([[cx - 70, y0 - 16], [cx + 70, y0 - 16], [cx + 64, y0 + 20], [cx, y0 + 34], [cx - 64, y0 + 20]]);
    const tail = capsule(cx + 30, y0 + 20, cx + 44, y0 + 110, 18, 16);
    groups.push(G([tail], e.color, { lineWidth: 6, details: [`M${cx + 28} ${y0 + 90}H${cx + 60}`] }), G([band], e.color, { lineWidth: 6, details: [`M${cx - 60} ${y0 + 6}Q${cx} ${y0 + 26} ${cx + 60} ${y0 + 6}`] }));
    return { '': flat(groups) };
  }
  if (chain.length) groups.push(G(chain, e.beadColor || '#ffffff', { lineWidth: 3.5, shade: [-3, -3] }));
  else {
    // the cord is a thin crescent so it takes the same outline as every other part
    const ring = `M${cx - 54} ${y0 - 6}Q${cx} ${y0 + 50} ${cx + 54} ${y0 - 6}Q${cx} ${y0 + 58} ${cx - 54} ${y0 - 6}Z`;
    groups.push(G([ring], e.cord || '#e8b82a', { lineWidth: 3, shade: null }));
  }
  const py = y0 + (e.beads ? 40 : 30);
  switch (e.pendant) {
    case 'heart':
      groups.push(G([heart(cx, py + 12, 18)], e.color, { lineWidth: 5, hi: [ellipse(cx - 8, py + 4, 5, 3)] }));
      break;
    case 'star':
      groups.push(G([star(cx, py + 14, 22, 10)], e.color, { lineWidth: 5, hi: [ellipse(cx - 5, py + 6, 4, 3)] }));
      break;
    case 'medal':
      groups.push(G([circle(cx, py + 18, 20)], e.color, { lineWidth: 5, details: [star(cx, py + 18, 10, 5).replace('Z', '')], hi: [ellipse(cx - 8, py + 10, 5, 3)] }));
      break;
    case 'flower': {
      const petals = [0, 1, 2, 3, 4].map((i) => circle(cx + 13 * Math.cos((i * 2 * Math.PI) / 5 - 1.57), py + 16 + 13 * Math.sin((i * 2 * Math.PI) / 5 - 1.57), 10));
      groups.push(G(petals, e.color, { lineWidth: 4 }), G([circle(cx, py + 16, 7)], '#ffe066', { lineWidth: 3 }));
      break;
    }
    case 'moon':
      groups.push(G([`M${cx + 6} ${py - 4}A22 22 0 1 0 ${cx + 6} ${py + 36}A16 16 0 1 1 ${cx + 6} ${py - 4}Z`], e.color, { lineWidth: 5 }));
      break;
    default:
  }
  return { '': flat(groups) };
}

// ---- earrings ---------------------------------------------------------------------------------
export function earring(e) {
  const x = cx + 178;
  const y = P.earY + 34;
  let shapes;
  const extra = { lineWidth: 4 };
  switch (e.kind) {
    case 'stud':
      shapes = [circle(x, y, 8)];
      extra.hi = [circle(x - 3, y - 3, 2.5)];
      break;
    case 'hoop':
      shapes = [`M${x - 20} ${y + 16}A20 20 0 1 0 ${x + 20} ${y + 16}A20 20 0 1 0 ${x - 20} ${y + 16}ZM${x - 13} ${y + 16}A13 13 0 1 1 ${x + 13} ${y + 16}A13 13 0 1 1 ${x - 13} ${y + 16}Z`];
      extra.fillRule = 'evenodd';
      break;
    case 'heart':
      shapes = [heart(x, y + 16, 13), circle(x, y, 4)];
      break;
    case 'star':
      shapes = [star(x, y + 16, 16, 7), circle(x, y, 4)];
      break;
    case 'drop':
      shapes = [`M${x} ${y}Q${x + 14} ${y + 22} ${x + 10} ${y + 30}A10 10 0 0 1 ${x - 10} ${y + 30}Q${x - 14} ${y + 22} ${x} ${y}Z`];
      extra.hi = [ellipse(x - 3, y + 26, 3, 4)];
      break;
    case 'pearl':
      shapes = [circle(x, y, 5), circle(x, y + 18, 11)];
      extra.hi = [circle(x - 4, y + 14, 3)];
      break;
    case 'cherry':
      shapes = [circle(x - 9, y + 26, 9), circle(x + 9, y + 28, 9), capsule(x, y, x - 8, y + 20, 2), capsule(x, y, x + 8, y + 22, 2)];
      break;
    case 'moon':
      shapes = [`M${x + 4} ${y}A16 16 0 1 0 ${x + 4} ${y + 32}A11 11 0 1 1 ${x + 4} ${y}Z`];
      break;
    default:
      throw new Error(`earring ${e.kind}`);
  }
  const g = G(shapes, e.color, extra);
  const groups = [g, { ...g, shapes: shapes.map((d) => mirror(d)), hi: (g.hi || []).map((d) => mirror(d)) }];
  return { '': flat(groups) };
}

// ---- hats -------------------------------------------------------------------------------------
export function hat(e) {
  const groups = [];
  const top = 96;
  switch (e.kind) {
    case 'cap': {
      const crownD = blob([[cx - 196, 250], [cx - 170, 130], [cx, 76], [cx + 170, 130], [cx + 196, 250], [cx, 232]]);
      const brim = blob([[cx - 200, 236], [cx + 10, 226], [cx + 268, 246], [cx + 270, 276], [cx + 10, 270], [cx - 200, 266]]);
      groups.push(G([crownD], e.color, { shade: [-16, -10], details: [`M${cx} 80V230`, `M${cx - 110} 110Q${cx - 60} 160 ${cx - 70} 232`, `M${cx + 110} 110Q${cx + 60} 160 ${cx + 70} 232`] }));
      groups.push(G([brim], e.brim || e.color, { shade: [0, -8] }));
      groups.push(G([circle(cx, 80, 12)], e.brim || e.color));
      if (e.badge) groups.push(G([star(cx - 80, 170, 24, 11)], e.badge, { lineWidth: 5 }));
      break;
    }
    case 'beanie': {
      const b = blob([[cx - 206, 262], [cx - 190, 140], [cx, 62], [cx + 190, 140], [cx + 206, 262], [cx, 250]]);
      groups.push(G([circle(cx, 60, 34)], e.pom || '#ffffff', { details: [`M${cx - 16} 50Q${cx} 40 ${cx + 16} 50`] }));
      groups.push(G([b], e.color, { shade: [-16, -10], details: [-120, -60, 0, 60, 120].map((dx) => `M${cx + dx} ${120 + Math.abs(dx) * 0.3}V220`) }));
      groups.push(G([rrect(cx - 212, 212, 424, 60, 26)], e.band || e.color, { shade: [0, -8], details: [-150, -100, -50, 0, 50, 100, 150].map((dx) => `M${cx + dx} 222V262`) }));
      break;
    }
    case 'crown': {
      const c = poly([[cx - 110, 190], [cx - 120, 100], [cx - 66, 146], [cx, 80], [cx + 66, 146], [cx + 120, 100], [cx + 110, 190]], true);
      groups.push(G([c], e.color || '#ffd34a', { shade: [-10, -8], lineWidth: 7, hi: [ellipse(cx - 60, 160, 14, 5)] }));
      groups.push(G([circle(cx, 160, 14), circle(cx - 70, 172, 9), circle(cx + 70, 172, 9)], e.gem || '#ff5d8f', { lineWidth: 4, hi: [circle(cx - 4, 156, 4)] }));
      groups.push(G([circle(cx - 120, 96, 10), circle(cx, 76, 11), circle(cx + 120, 96, 10)], e.color || '#ffd34a', { lineWidth: 4 }));
      break;
    }
    case 'tiara': {
      const c = blob([[cx - 150, 196], [cx - 80, 150], [cx, 110, 1], [cx + 80, 150], [cx + 150, 196], [cx, 170]]);
      groups.push(G([c], e.color || '#dfe6f5', { shade: [-6, -6], lineWidth: 6 }));
      groups.push(G([heart(cx, 140, 16)], e.gem || '#ff8fb8', { lineWidth: 4, hi: [circle(cx - 5, 134, 3)] }));
      break;
    }
    case 'flowers': {
      const fl = [];
      for (let i = 0; i < 7; i++) {
        const a = Math.PI * (1.1 + (0.8 * i) / 6);
        fl.push([cx + 196 * Math.cos(a), 300 + 200 * Math.sin(a)]);
      }
      const leaves = fl.map(([x, y], i) => ellipse(x + 20, y + 12, 20, 9));
      groups.push(G(leaves, '#7ed37a', { lineWidth: 5 }));
      const colours = ['#ff8fb8', '#ffd34a', '#b893f0', '#ff8a80', '#8ad4ff', '#ffb3d1', '#ffd34a'];
      fl.forEach(([x, y], i) => {
        const petals = [0, 1, 2, 3, 4].map((k) => circle(x + 16 * Math.cos((k * 2 * Math.PI) / 5), y + 16 * Math.sin((k * 2 * Math.PI) / 5), 13));
        groups.push(G(petals, colours[i], { lineWidth: 5 }), G([circle(x, y, 8)], '#fff3a8', { lineWidth: 3 }));
      });
      break;
    }
    case 'bow': {
      const x = cx + 120;
      const y = 130;
      const w = `M${x} ${y}C${x + 30} ${y - 70} ${x + 110} ${y - 60} ${x + 100} ${y}C${x + 110} ${y + 60} ${x + 30} ${y + 70} ${x} ${y}Z`;
      groups.push(G([w, mirror(w, x)], e.color, { shade: [-10, -10], details: [`M${x + 30} ${y - 20}Q${x + 60} ${y} ${x + 30} ${y + 20}`, `M${x - 30} ${y - 20}Q${x - 60} ${y} ${x - 30} ${y + 20}`] }));
      groups.push(G([ellipse(x, y, 22, 26)], e.color));
      break;
    }
    case 'catears':
    case 'bunnyears': {
      const ear =
        e.kind === 'catears'
          ? blob([[cx + 80, 150], [cx + 130, 30, 1], [cx + 190, 160]])
          : capsule(cx + 90, 150, cx + 120, -10, 34, 30);
      const inner =
        e.kind === 'catears'
          ? blob([[cx + 100, 150], [cx + 130, 66, 1], [cx + 168, 156]])
          : capsule(cx + 94, 140, cx + 118, 10, 16, 14);
      groups.push(G(pair(ear), e.color, { shade: [-8, -8] }));
      groups.push(G(pair(inner), e.inner || '#ffb3d1', { lineWidth: 4, shade: null }));
      break;
    }
    case 'sunhat': {
      const brim = ellipse(cx, 206, 290, 64);
      const crownD = blob([[cx - 150, 210], [cx - 140, 110], [cx, 80], [cx + 140, 110], [cx + 150, 210]]);
      groups.push(G([brim], e.color, { shade: [0, -14] }));
      groups.push(G([crownD], e.color, { shade: [-14, -8] }));
      groups.push(G([rrect(cx - 150, 170, 300, 34, 14)], e.band || '#ff8fb8', { lineWidth: 5 }));
      groups.push(G([ellipse(cx + 120, 186, 22, 18)], '#ffd34a', { lineWidth: 4 }));
      break;
    }
    case 'scarf': {
      // a headscarf framing the face: covers the head and the neck
      const outer = blob([[cx, 70], [cx + 200, 140], [cx + 240, 330], [cx + 220, 520], [cx + 120, 600], [cx, 620], [cx - 120, 600], [cx - 220, 520], [cx - 240, 330], [cx - 200, 140]]);
      const face = blob([[cx, 272], [cx + 142, 300], [cx + 166, 390], [cx + 130, 484], [cx, 536], [cx - 130, 484], [cx - 166, 390], [cx - 142, 300]]);
      groups.push({ shapes: [`${outer} ${face}`], col: col(e.color), shade: [-16, -10], fillRule: 'evenodd', details: [`M${cx - 190} 500Q${cx} 640 ${cx + 190} 500`] });
      break;
    }
    case 'witch': {
      const cone = blob([[cx - 130, 210], [cx - 40, 60], [cx + 70, -30, 1], [cx + 40, 80], [cx + 130, 210]]);
      groups.push(G([ellipse(cx, 214, 270, 46)], e.color, { shade: [0, -10] }));
      groups.push(G([cone], e.color, { shade: [-12, -8] }));
      groups.push(G([rrect(cx - 132, 170, 264, 34, 10)], e.band || '#ffd34a', { lineWidth: 5 }));
      groups.push(G([star(cx + 40, 120, 22, 10)], '#ffd34a', { lineWidth: 4 }));
      break;
    }
    case 'party': {
      const cone = poly([[cx - 70, 150], [cx + 20, -20], [cx + 90, 140]], true);
      groups.push(G([cone], e.color, { shade: [-10, -8], lineWidth: 7 }));
      groups.push(G([circle(cx + 20, -24, 18)], '#ffd34a'));
      groups.push(G([circle(cx, 100, 9), circle(cx + 34, 60, 8), circle(cx + 10, 30, 7), circle(cx + 50, 120, 8)], '#ffffff', { lineWidth: 3, shade: null }));
      break;
    }
    case 'unicorn': {
      const horn = poly([[cx - 26, 130], [cx, -10], [cx + 26, 130]], true);
      const band = `M${cx - 200} 250A200 222 0 0 1 ${cx + 200} 250L${cx + 178} 252A178 200 0 0 0 ${cx - 178} 252Z`;
      groups.push(G([band], e.band || '#ffb3d1', { shade: [0, 8], lineWidth: 6 }));
      groups.push(G([horn], e.color || '#fff3a8', { shade: [-8, -4], lineWidth: 6, details: [`M${cx - 18} 100L${cx + 16} 84`, `M${cx - 12} 60L${cx + 12} 48`] }));
      const fl = [[cx - 60, 140, '#ff8fb8'], [cx + 60, 140, '#b893f0']];
      for (const [x, y, c2] of fl) groups.push(G([0, 1, 2, 3, 4].map((k) => circle(x + 13 * Math.cos((k * 2 * Math.PI) / 5), y + 13 * Math.sin((k * 2 * Math.PI) / 5), 11)), c2, { lineWidth: 4 }));
      break;
    }
    default:
      throw new Error(`hat ${e.kind}`);
  }
  return { '': flat(groups) };
}

// ---- glasses ----------------------------------------------------------------------------------
export function glasses(e) {
  const x = cx + P.eyeDX;
  const y = P.eyeY + 6;
  const frame = e.color || '#3a3a4a';
  const lens = e.lens || 'rgba(200,230,255,0.22)';
  let lensR;
  switch (e.kind) {
    case 'round':
      lensR = circle(x, y, 54);
      break;
    case 'square':
      lensR = rrect(x - 58, y - 44, 116, 88, 20);
      break;
    case 'heart':
      lensR = heart(x, y + 4, 50);
      break;
    case 'star':
      lensR = star(x, y, 66, 34);
      break;
    case 'cat':
      lensR = blob([[x - 56, y - 20], [x + 10, y - 46], [x + 70, y - 58, 1], [x + 56, y + 20], [x, y + 44], [x - 50, y + 30]]);
      break;
    case 'goggles':
      lensR = ellipse(x, y, 62, 50);
      break;
    default:
      lensR = ellipse(x, y, 58, 46);
  }
  const lenses = [lensR, mirror(lensR)];
  const ringW = e.thin ? 5 : 9;
  const art =
    `<g fill="${lens}">${lenses.map((d) => `<path d="${d}"/>`).join('')}</g>` +
    (e.dark ? `<g fill="${e.dark}">${lenses.map((d) => `<path d="${d}"/>`).join('')}</g>` : '') +
    `<g fill="#ffffff" opacity="0.7">${lenses.map((d, i) => `<path d="${ellipse((i ? 2 * cx - x : x) - 20, y - 18, 12, 7)}"/>`).join('')}</g>` +
    `<g fill="none" stroke="${frame}" stroke-width="${ringW}" stroke-linejoin="round">${lenses.map((d) => `<path d="${d}"/>`).join('')}</g>` +
    `<path d="M${cx - 28} ${y - 10}Q${cx} ${y - 26} ${cx + 28} ${y - 10}" fill="none" stroke="${frame}" stroke-width="${ringW}" stroke-linecap="round"/>` +
    (e.kind === 'goggles' ? `<path d="M${cx - 150} ${y}H${cx - 190}M${cx + 150} ${y}H${cx + 190}" stroke="${frame}" stroke-width="14" stroke-linecap="round"/>` : '');
  return { '': art };
}

// ---- wings ------------------------------------------------------------------------------------
export function wings(e) {
  const groups = [];
  const y = P.shoulderY + 30;
  switch (e.kind) {
    case 'angel': {
      const w = blob([[cx + 40, y], [cx + 150, y - 120], [cx + 300, y - 160], [cx + 330, y - 80], [cx + 290, y + 20], [cx + 240, y + 100], [cx + 160, y + 140], [cx + 60, y + 80]]);
      groups.push(G(pair(w), e.color || '#ffffff', { shade: [-14, -14], details: pair(`M${cx + 120} ${y + 20}Q${cx + 200} ${y + 40} ${cx + 280} ${y - 10}M${cx + 110} ${y + 70}Q${cx + 170} ${y + 90} ${cx + 230} ${y + 70}`) }));
      break;
    }
    case 'butterfly':
    case 'fairy': {
      const up = blob([[cx + 40, y], [cx + 120, y - 160], [cx + 280, y - 200], [cx + 300, y - 90], [cx + 200, y + 10]]);
      const lo = blob([[cx + 40, y + 20], [cx + 200, y + 20], [cx + 250, y + 110], [cx + 170, y + 170], [cx + 70, y + 120]]);
      const c = e.kind === 'fairy' ? { base: e.color, shade: col(e.color).shade, line: col(e.color).line, hi: '#ffffff' } : col(e.color);
      groups.push(G([...pair(lo)], c, { shade: [-10, -10] }));
      groups.push(G([...pair(up)], c, { shade: [-12, -12], hi: pair(ellipse(cx + 220, y - 120, 26, 16)) }));
      if (e.spots) groups.push(G([...pair(circle(cx + 200, y - 70, 24)), ...pair(circle(cx + 170, y + 90, 16))], e.spots, { lineWidth: 4, shade: null }));
      break;
    }
    case 'bat': {
      const w = poly([[cx + 40, y - 20], [cx + 180, y - 140], [cx + 320, y - 110], [cx + 290, y - 20], [cx + 250, y + 20], [cx + 210, y - 10], [cx + 170, y + 40], [cx + 130, y + 10], [cx + 80, y + 60]], true);
      groups.push(G(pair(w), e.color, { shade: [-10, -10], lineWidth: 8, details: pair(`M${cx + 180} ${y - 130}L${cx + 210} ${y - 10}M${cx + 180} ${y - 130}L${cx + 130} ${y + 10}`) }));
      break;
    }
    case 'bee': {
      const w = ellipse(cx + 150, y - 60, 110, 64);
      const w2 = ellipse(cx + 130, y + 40, 80, 46);
      groups.push(G(pair(w2), { base: '#e8f6ff', shade: '#c8e4f8', line: '#4a6a88', hi: '#fff' }, { shade: [-8, -8] }));
      groups.push(G(pair(w), { base: '#e8f6ff', shade: '#c8e4f8', line: '#4a6a88', hi: '#fff' }, { shade: [-10, -10], hi: pair(ellipse(cx + 170, y - 80, 30, 12)) }));
      break;
    }
    case 'dragon': {
      const w = blob([[cx + 40, y - 10], [cx + 160, y - 150, 1], [cx + 330, y - 170, 1], [cx + 300, y - 60], [cx + 320, y + 20, 1], [cx + 240, y + 10], [cx + 220, y + 80, 1], [cx + 150, y + 40], [cx + 80, y + 80]]);
      groups.push(G(pair(w), e.color, { shade: [-12, -12], details: pair(`M${cx + 160} ${y - 140}L${cx + 240} ${y + 10}M${cx + 160} ${y - 140}L${cx + 150} ${y + 40}`) }));
      break;
    }
    default:
      throw new Error(`wings ${e.kind}`);
  }
  return { '': flat(groups) };
}

// ---- tails ------------------------------------------------------------------------------------
export function tailItem(e) {
  const groups = [];
  const x0 = cx + 40;
  const y0 = P.hipY;
  switch (e.kind) {
    case 'cat': {
      const t = blob([[x0, y0 - 16], [x0 + 90, y0 - 20], [x0 + 150, y0 - 90], [x0 + 170, y0 - 200], [x0 + 206, y0 - 210], [x0 + 200, y0 - 80], [x0 + 120, y0 + 20], [x0, y0 + 20]]);
      groups.push(G([t], e.color, { shade: [-10, -10] }));
      if (e.tip) groups.push(G([ellipse(x0 + 188, y0 - 196, 22, 22)], e.tip));
      break;
    }
    case 'fox': {
      const t = blob([[x0, y0 - 20], [x0 + 120, y0 - 70], [x0 + 210, y0 - 190], [x0 + 250, y0 - 220, 1], [x0 + 250, y0 - 120], [x0 + 190, y0 - 10], [x0 + 80, y0 + 30], [x0, y0 + 20]]);
      const tip = blob([[x0 + 200, y0 - 170], [x0 + 250, y0 - 220, 1], [x0 + 250, y0 - 140], [x0 + 226, y0 - 130]]);
      groups.push(G([t], e.color, { shade: [-12, -12] }), G([tip], '#ffffff', { shade: null }));
      break;
    }
    case 'bunny': {
      const pts = [];
      for (let i = 0; i < 12; i++) {
        const a = (i / 12) * Math.PI * 2;
        pts.push([x0 + 108 + (48 + (i % 2) * 9) * Math.cos(a), y0 - 6 + (48 + (i % 2) * 9) * Math.sin(a)]);
      }
      groups.push(G([blob(pts)], e.color || '#ffffff', { shade: [-10, -10] }));
      break;
    }
    case 'dino': {
      const t = blob([[x0, y0 - 40], [x0 + 140, y0 + 10], [x0 + 260, y0 + 110, 1], [x0 + 120, y0 + 90], [x0, y0 + 60]]);
      const spikes = [0, 1, 2].map((i) => poly([[x0 + 60 + i * 60, y0 - 14 + i * 26], [x0 + 90 + i * 60, y0 - 40 + i * 30], [x0 + 100 + i * 60, y0 + i * 30]], true));
      groups.push(G(spikes, e.spikes || '#ffd34a', { lineWidth: 6 }), G([t], e.color, { shade: [-10, -12] }));
      break;
    }
    case 'devil': {
      const t = `M${x0} ${y0}Q${x0 + 160} ${y0 + 40} ${x0 + 170} ${y0 - 120}L${x0 + 184} ${y0 - 120}Q${x0 + 180} ${y0 + 60} ${x0} ${y0 + 20}Z`;
      const tip = poly([[x0 + 150, y0 - 110], [x0 + 178, y0 - 170], [x0 + 206, y0 - 110], [x0 + 178, y0 - 124]], true);
      groups.push(G([t], e.color, { shade: null, lineWidth: 6 }), G([tip], e.color, { shade: [-6, -6], lineWidth: 6 }));
      break;
    }
    case 'mermaid': {
      const t = blob([[x0 - 10, y0 - 10], [x0 + 110, y0 + 10], [x0 + 170, y0 - 60], [x0 + 200, y0 - 150], [x0 + 150, y0 - 170], [x0 + 180, y0 - 60], [x0 + 110, y0 + 40], [x0, y0 + 30]]);
      const fin = blob([[x0 + 180, y0 - 150], [x0 + 120, y0 - 230], [x0 + 190, y0 - 200], [x0 + 260, y0 - 240], [x0 + 220, y0 - 150]]);
      groups.push(G([t], e.color, { shade: [-10, -10] }), G([fin], e.fin || e.color, { shade: [-8, -8], details: [`M${x0 + 190} ${y0 - 160}L${x0 + 150} ${y0 - 215}M${x0 + 200} ${y0 - 160}L${x0 + 236} ${y0 - 220}`] }));
      break;
    }
    default:
      throw new Error(`tail ${e.kind}`);
  }
  return { '': flat(groups) };
}
