// Clothes: shirts (I tops, J dresses, K jackets), pants (L trousers and shorts, M skirts), socks
// (N) and shoes (O). Coloured art; a shirt may add skin parts ("H", with their shade and outline
// in "S") that the rig tints with the skin palette.

import { layers, flat, blob, symBlob, ellipse, circle, capsule, pair, mirror, mirrorPts, star, heart, rrect, f } from '../lib/svg.mjs';
import { P, CANVAS } from '../lib/doll.mjs';
import { SKIN_LINE_GREY } from './body.mjs';

const cx = CANVAS.cx;

function shadeOf(hex, k = 0.82) {
  const h = hex.replace('#', '');
  const c = [0, 2, 4].map((i) => Math.round(parseInt(h.slice(i, i + 2), 16) * k));
  return '#' + c.map((v) => v.toString(16).padStart(2, '0')).join('');
}
function lineOf(hex) {
  return shadeOf(hex, 0.38);
}
export const col = (base, extra = {}) => ({ base, shade: shadeOf(base), line: lineOf(base), hi: '#fff', ...extra });

// The arm axis from the body, reused so sleeves follow the arms.
const ARM = { x0: cx + 84, y0: P.shoulderY + 18, x1: cx + 132, y1: P.handY - 6, r0: 24, r1: 21 };
const armAt = (t) => [ARM.x0 + (ARM.x1 - ARM.x0) * t, ARM.y0 + (ARM.y1 - ARM.y0) * t];

function sleeve(kind) {
  const grow = kind === 'puff' ? 14 : 8;
  if (kind === 'none') return null;
  if (kind === 'puff') return blob([[cx + 58, P.shoulderY - 8], [cx + 100, P.shoulderY - 6], [cx + 126, P.shoulderY + 30], [cx + 122, P.shoulderY + 70], [cx + 90, P.shoulderY + 76], [cx + 70, P.shoulderY + 40]]);
  const t = kind === 'short' ? 0.36 : kind === 'three' ? 0.66 : 0.93;
  const [x, y] = armAt(t);
  if (kind === 'bell') {
    return blob([[cx + 60, P.shoulderY - 6], [cx + 100, P.shoulderY], [cx + 150, y - 20], [cx + 176, y + 22], [cx + 104, y + 30], [cx + 86, P.shoulderY + 60]]);
  }
  return capsule(cx + 74, P.shoulderY + 8, x, y, ARM.r0 + grow + 4, ARM.r1 + grow);
}

function torso(e) {
  const hem = e.hem ?? 716;
  const neckW = e.neckW ?? 34;
  const neckD = e.neckD ?? 20;
  const flare = e.flare ?? 92;
  const strap = e.sleeve === 'none' && e.straps;
  const right = [
    [cx, P.neckTop + 40 + neckD],
    [cx + neckW * 0.6, P.neckTop + 38 + neckD * 0.4],
    [cx + neckW, P.neckTop + 36, e.vneck ? 1 : 0],
    [cx + (strap ? 62 : 72), P.shoulderY - 8],
    [cx + (strap ? 80 : 92), P.shoulderY + 24],
    [cx + 88, P.waistY - 30],
  ];
  if (e.dress) {
    right.push([cx + 90, P.waistY + 4], [cx + flare * 0.8, (P.waistY + hem) / 2], [cx + flare, hem - 6], [cx + flare * 0.6, hem + 6], [cx, hem + 10]);
  } else {
    right.push([cx + 92, hem - 8], [cx + 70, hem + 2], [cx, hem + 4]);
  }
  if (e.vneck) right[0] = [cx, P.neckTop + 70, 1];
  return symBlob(right);
}

function pattern(e, c) {
  const ln = c.line;
  const g = (shapes, base, extra = {}) => ({ shapes, col: { base, shade: shadeOf(base), line: ln, hi: '#fff' }, lineWidth: 4, ...extra });
  const y = P.shoulderY + 60;
  switch (e.pattern) {
    case 'star':
      return [g([star(cx, y, 28, 13)], e.pcol || '#ffffff')];
    case 'heart':
      return [g([heart(cx, y, 24)], e.pcol || '#ff6b93')];
    case 'dots': {
      const dots = [];
      for (let i = 0; i < 4; i++) for (let j = 0; j < 3; j++) dots.push(circle(cx - 54 + i * 36 + (j % 2) * 18, P.shoulderY + 36 + j * 40, 7));
      return [{ shapes: dots, col: { base: e.pcol || '#ffffff' }, noLine: true, clip: true }];
    }
    case 'stripes': {
      const st = [];
      for (let j = 0; j < 4; j++) st.push(rrect(cx - 120, P.shoulderY + 24 + j * 36, 240, 14, 4));
      return [{ shapes: st, col: { base: e.pcol || '#ffffff' }, noLine: true, clip: true }];
    }
    case 'rainbow': {
      const cols = ['#ff5d5d', '#ffb347', '#ffe35a', '#6fd36f', '#5db8ff'];
      return cols.map((cc, i) => ({
        shapes: [`M${cx - 50 + i * 8} ${y + 22}A${50 - i * 8} ${50 - i * 8} 0 0 1 ${cx + 50 - i * 8} ${y + 22}Z`],
        col: { base: cc, line: ln },
        noLine: i > 0,
        lineWidth: 4,
      }));
    }
    case 'flower': {
      const petals = [];
      for (let i = 0; i < 5; i++) {
        const a = (i / 5) * Math.PI * 2 - Math.PI / 2;
        petals.push(circle(cx + 15 * Math.cos(a), y + 15 * Math.sin(a), 12));
      }
      return [g(petals, e.pcol || '#ffd1e8'), g([circle(cx, y, 8)], '#ffd34a')];
    }
    case 'buttons':
      return [g([circle(cx, P.shoulderY + 30, 6), circle(cx, P.shoulderY + 70, 6), circle(cx, P.shoulderY + 110, 6)], e.pcol || '#ffffff', { lineWidth: 3 })];
    default:
      return [];
  }
}

/** Shirts of all three kinds. */
export function shirt(e) {
  const c = col(e.color);
  const torsoD = torso(e);
  const groups = [];
  const sl = sleeve(e.sleeve || 'short');
  const clipTo = [torsoD];
  const body = { shapes: [torsoD], col: c, shade: [-16, -8] };
  if (e.dress && e.pleats) body.details = [-50, -18, 18, 50].map((dx) => `M${cx + dx * 0.7} ${P.waistY + 20}L${cx + dx * 1.3} ${(e.hem ?? 716) - 4}`);
  groups.push(body);
  if (e.waist) groups.push({ shapes: [rrect(cx - 91, P.waistY - 8, 182, 30, 12)], col: col(e.waist), shade: [0, -8] });
  if (e.jacket) {
    // an open jacket: the inner top shows between the two front panels
    const inner = symBlob([[cx, P.neckTop + 50], [cx + 30, P.neckTop + 40], [cx + 40, P.waistY], [cx + 38, (e.hem ?? 716) - 6], [cx, (e.hem ?? 716) - 4]]);
    groups.push({ shapes: [inner], col: col(e.inner || '#ffffff'), shade: [-8, -6], lineWidth: 5 });
  }
  for (const pg of pattern(e, c)) groups.push(pg.clip ? { ...pg, clipShapes: clipTo } : pg);
  if (e.hood) {
    // the hood lies folded around the neck, over the chin line but clear of the mouth
    groups.unshift({ shapes: [blob([[cx - 124, P.shoulderY + 4], [cx - 158, P.neckTop - 6], [cx, P.chin - 8], [cx + 158, P.neckTop - 6], [cx + 124, P.shoulderY + 4]])], col: c, shade: [0, -10] });
  }
  if (e.collar) {
    const flap = blob([[cx + 2, P.neckTop + 44], [cx + 36, P.neckTop + 30], [cx + 62, P.neckTop + 56], [cx + 28, P.neckTop + 74]]);
    groups.push({ shapes: [flap, mirror(flap)], col: col(e.collar), shade: [-5, -6], lineWidth: 5 });
  }
  // the roll collar sits over the chin line, clear of the mouth
  if (e.turtle) groups.push({ shapes: [rrect(cx - 48, P.chin - 12, 96, 40, 16)], col: c, shade: [-8, -6], details: [`M${cx - 36} ${P.chin + 8}H${cx + 36}`] });
  if (sl) {
    const cuff = e.cuff && e.sleeve !== 'puff' ? col(e.cuff) : null;
    groups.push({ shapes: pair(sl), col: c, shade: [-12, -8] });
    if (cuff) {
      const t = e.sleeve === 'short' ? 0.36 : e.sleeve === 'three' ? 0.66 : 0.93;
      const [x, y] = armAt(t);
      const [x0, y0] = armAt(t - 0.08);
      groups.push({ shapes: pair(capsule(x0, y0, x, y, ARM.r0 + 12, ARM.r1 + 10)), col: cuff, shade: [-6, -6], lineWidth: 5 });
    }
  }
  if (e.pocket) groups.push({ shapes: [rrect(cx - 50, P.waistY - 60, 100, 44, 14)], col: c, shade: [0, -6], lineWidth: 5 });
  if (e.straps && e.sleeve === 'none') {
    // thin shoulder straps of a sundress or tank top
    const s = capsule(cx + 44, P.neckTop + 52, cx + 56, P.shoulderY + 6, 9);
    groups.push({ shapes: pair(s), col: c, lineWidth: 5 });
  }

  // Pattern groups that only decorate the body are clipped to it.
  const plain = groups.filter((g) => !g.clipShapes);
  const stack = layers(plain);
  let main = stack.base + stack.shade + stack.line + stack.hi;
  const clipped = groups.filter((g) => g.clipShapes);
  if (clipped.length) {
    const id = `sc${e.code}`;
    const l2 = layers(clipped);
    // the body first, then its print, then everything worn over it
    const bodyOnly = layers([plain[0]]);
    const rest = layers(plain.slice(1));
    const bodyArt = bodyOnly.base + bodyOnly.shade + bodyOnly.line;
    main = bodyArt + `<defs><clipPath id="${id}">${clipTo.map((d) => `<path d="${d}"/>`).join('')}</clipPath></defs><g clip-path="url(#${id})" opacity="0.9">${l2.base}</g>` + rest.base + rest.shade + rest.line + rest.hi;
  }

  const res = { '': main };
  if (e.hands) {
    // hands peeking out of wide sleeves or a poncho: skin art above the shirt body
    const hd = pair(ellipse(cx + (e.handX ?? 150), e.handY ?? P.handY + 30, 25, 26));
    const l = layers([{ shapes: hd, col: { base: '#fff', shade: '#fff', line: SKIN_LINE_GREY }, shade: [-8, -6] }]);
    res.H = l.base;
    res.S = l.shade + l.line;
  }
  return res;
}

// ---- pants ------------------------------------------------------------------------------------
export function pants(e) {
  const c = col(e.color);
  const top = P.waistY - 4;
  const groups = [];
  if (e.skirt) {
    const hem = e.hem ?? 820;
    const fl = e.flare ?? 130;
    let hemPts;
    if (e.tutu) {
      hemPts = [];
      const n = 9;
      for (let i = 0; i <= n; i++) hemPts.push([cx + fl - (2 * fl * i) / n, hem + (i % 2 ? -18 : 8)]);
    } else hemPts = [[cx + fl, hem - 6], [cx + fl * 0.5, hem + 8], [cx - fl * 0.5, hem + 8], [cx - fl, hem - 6]];
    const d = blob([[cx - 88, top], [cx + 88, top], ...hemPts]);
    const g = { shapes: [d], col: c, shade: [-16, -10] };
    if (e.pleats) g.details = [-3, -1, 1, 3].map((k) => `M${cx + k * 22} ${top + 40}L${cx + k * fl * 0.24} ${hem - 4}`);
    if (e.tutu) g.details = [-2, -1, 0, 1, 2].map((k) => `M${cx + k * 30} ${top + 50}Q${cx + k * 40} ${hem - 40} ${cx + k * 50} ${hem - 10}`);
    groups.push(g);
  } else {
    const hem = e.hem ?? P.ankleY;
    const w = e.legW ?? 38;
    const legR = blob([[cx + 2, top + 40], [cx + 88, top], [cx + 88, P.hipY], [cx + P.legDX + 36 + w - 38 + 6, hem - 10], [cx + P.legDX + w, hem + 6, 1], [cx + P.legDX - w + 2, hem + 6, 1], [cx + 4, P.crotchY + 20]]);
    const hip = blob([[cx - 88, top], [cx + 88, top], [cx + 90, P.hipY + 10], [cx, P.crotchY + 4], [cx - 90, P.hipY + 10]]);
    groups.push({ shapes: [legR, mirror(legR), hip], col: c, shade: [-14, -8], details: [`M${cx} ${top + 30}V${P.crotchY - 6}`] });
    if (e.cuff) {
      const r = rrect(cx + P.legDX - w - 4, hem - 24, 2 * w + 8, 30, 12);
      groups.push({ shapes: pair(r), col: col(e.cuff), shade: [0, -6], lineWidth: 6 });
    }
    if (e.stripe) groups.push({ shapes: pair(rrect(cx + P.legDX + w - 16, P.hipY, 10, hem - P.hipY - 10, 5)), col: col(e.stripe), noLine: true });
    if (e.patch) groups.push({ shapes: [heart(cx + 40, P.kneeY - 10, 14)], col: col(e.patch), lineWidth: 4 });
  }
  groups.push({ shapes: [rrect(cx - 90, top - 10, 180, 30, 12)], col: col(e.band || e.color), shade: [0, -8] });
  if (e.bow) {
    const w = `M${cx + 60} ${top + 6}C${cx + 76} ${top - 18} ${cx + 100} ${top - 12} ${cx + 96} ${top + 6}C${cx + 100} ${top + 24} ${cx + 76} ${top + 30} ${cx + 60} ${top + 6}Z`;
    groups.push({ shapes: [w, mirror(w, cx + 60)], col: col(e.bow), shade: [-4, -4], lineWidth: 4 });
  }
  return { '': flat(groups) };
}

// ---- socks and shoes --------------------------------------------------------------------------
export function socks(e) {
  const c = col(e.color);
  const topY = e.top ?? 860;
  const legR = blob([[cx + 2, topY], [cx + 64, topY], [cx + 60, P.ankleY], [cx + 72, P.footY - 18], [cx + 64, P.footY + 2], [cx + 16, P.footY + 4], [cx + 2, P.footY - 16], [cx + 4, P.ankleY]]);
  const groups = [{ shapes: pair(legR), col: c, shade: [-10, -4], lineWidth: 6 }];
  if (e.stripes) {
    const st = [];
    for (let y = topY + 14; y < P.ankleY; y += 30) st.push(...pair(rrect(cx + 1, y, 66, 13, 4)));
    groups.push({ shapes: st, col: col(e.stripes), noLine: true, clipTo: true });
  }
  groups.push({ shapes: pair(rrect(cx, topY - 8, 68, 24, 10)), col: col(e.band || e.color), shade: [0, -6], lineWidth: 6 });
  if (e.heart) groups.push({ shapes: pair(heart(cx + 34, topY + 44, 11)), col: col(e.heart), lineWidth: 4 });
  // stripes are clipped to the socks
  const main = groups.filter((g) => !g.clipTo);
  const st = groups.filter((g) => g.clipTo);
  if (!st.length) return { '': flat(main) };
  const l0 = layers([main[0]]);
  const id = `sk${e.code}`;
  const lr = layers(main.slice(1));
  return { '': l0.base + l0.shade + `<defs><clipPath id="${id}">${pair(legR).map((d) => `<path d="${d}"/>`).join('')}</clipPath></defs><g clip-path="url(#${id})">${layers(st).base}</g>` + l0.line + lr.base + lr.shade + lr.line + lr.hi };
}

export function shoes(e) {
  const c = col(e.color);
  const groups = [];
  const sole = e.sole;
  const topY = e.boot ? (e.bootTop ?? 850) : P.ankleY - 12;
  const shoeR = blob([
    [cx + 2, topY],
    [cx + 66, topY],
    [cx + 70, P.footY - 34],
    [cx + 84, P.footY - 10],
    [cx + 76, P.footY + 10],
    [cx + 12, P.footY + 12],
    [cx - 2, P.footY - 8],
  ]);
  groups.push({ shapes: pair(shoeR), col: c, shade: [-10, -8], hi: pair(ellipse(cx + 54, P.footY - 18, 12, 5)) });
  if (sole) groups.push({ shapes: pair(rrect(cx - 2, P.footY - 4, 88, 18, 9)), col: col(sole), lineWidth: 6 });
  if (e.strap) groups.push({ shapes: pair(rrect(cx + 4, P.ankleY - 6, 62, 14, 7)), col: col(e.strap), lineWidth: 5 });
  if (e.laces) groups[0].details = pair(`M${cx + 20} ${P.ankleY + 4}L${cx + 50} ${P.ankleY + 14}M${cx + 20} ${P.ankleY + 18}L${cx + 50} ${P.ankleY + 28}`);
  if (e.cuff) groups.push({ shapes: pair(rrect(cx - 2, topY - 10, 72, 28, 12)), col: col(e.cuff), shade: [0, -6], lineWidth: 6 });
  if (e.bow) groups.push({ shapes: pair(heart(cx + 44, P.ankleY + 6, 10)), col: col(e.bow), lineWidth: 4 });
  if (e.ears) groups.push({ shapes: pair(ellipse(cx + 40, P.ankleY - 24, 12, 28)), col: c, shade: [-4, -4], lineWidth: 6 });
  if (e.star) groups.push({ shapes: pair(star(cx + 40, P.footY - 22, 13, 6)), col: col(e.star), lineWidth: 4 });
  return { '': flat(groups) };
}
