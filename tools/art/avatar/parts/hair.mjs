// Hair: front (F), back (G) and extra (H). All drawn white: base, shade, line and (front only)
// the shine band, which the rig tints from the hair palette. Accessories ("A") are coloured.

import { layers, flat, blob, ellipse, circle, capsule, pair, mirror, mirrorPts, star, heart, f } from '../lib/svg.mjs';
import { P, CANVAS } from '../lib/doll.mjs';

const cx = CANVAS.cx;
const CAP = { cy: 318, rx: 200, ry: 222 }; // the hair's crown, a little outside the skull
const capPt = (deg, grow = 0) => {
  const a = (deg * Math.PI) / 180;
  return [cx + (CAP.rx + grow) * Math.cos(a), CAP.cy + (CAP.ry + grow) * Math.sin(a)];
};

/** Points along the crown from the left temple over the top to the right temple. */
function crown(from = 168, to = 372, grow = 0, bumps = 0, bumpR = 18) {
  const pts = [];
  const steps = bumps || 9;
  for (let i = 0; i <= steps; i++) {
    const deg = from + ((to - from) * i) / steps;
    const g = bumps ? grow + (i % 2 ? bumpR : 0) : grow;
    pts.push(capPt(deg, g));
  }
  return pts;
}

/** The fringe edge from right to left: alternating notches and tips (tips are corners). */
function fringe(e) {
  const n = e.locks ?? 6;
  const xr = cx + (e.fringeHalf ?? 170);
  const xl = cx - (e.fringeHalf ?? 170);
  const pts = [];
  const sweep = e.sweep || 0; // tips lean toward -x (positive) or +x
  for (let i = 0; i <= n; i++) {
    const t = i / n;
    const x = xr + (xl - xr) * t;
    const curve = Math.sin(Math.PI * t); // the fringe is deeper in the middle
    const notchY = (e.notchY ?? 250) + curve * (e.notchDip ?? 10) + (e.part && Math.abs(t - 0.5) < 0.01 ? -60 : 0);
    pts.push([x, notchY, e.round ? 0 : 1]);
    if (i < n) {
      const tx = x + (xl - xr) / n / 2 - sweep;
      const tt = (i + 0.5) / n;
      let tipY = (e.tipY ?? 296) + Math.sin(Math.PI * tt) * (e.tipDip ?? 12);
      if (e.tipSlope) tipY += e.tipSlope * (tt - 0.5);
      if (e.part && Math.abs(tt - 0.5) < 1 / n) tipY -= 20;
      pts.push([tx, tipY, e.round ? 0 : 1]);
    }
  }
  return pts;
}

function sideLock(e, right = true) {
  // outer edge top to bottom, then inner edge bottom to top
  const len = e.sideLen ?? 420;
  const wid = e.sideW ?? 44;
  const x = cx + 196;
  const pts = [
    [x + 6, 340],
    [x + 2, len - 40],
    [x - wid * 0.4, len, 1],
    [x - wid, len - 50],
    [x - wid - 6, 320],
  ];
  return right ? pts : mirrorPts(pts).reverse();
}

function frontOutline(e) {
  if (e.style === 'afro' || e.style === 'coily') {
    const pts = crown(175, 365, 6, 14, e.style === 'afro' ? 22 : 14);
    const fr = fringe({ ...e, round: true });
    return blob([...pts, ...fr]);
  }
  const top = crown(178, 362, 0);
  const right = e.sideLen === 0 ? [] : sideLock(e, true);
  const left = e.sideLen === 0 ? [] : sideLock(e, false);
  const fr = fringe(e);
  return blob([...top.slice(1), ...right, ...fr, ...left]);
}

function strands(e) {
  // strand lines from the fringe notches up into the hair
  const fr = fringe(e);
  const out = [];
  for (let i = 2; i < fr.length - 2; i += 2) {
    const [x, y] = fr[i];
    const lean = (x - cx) * 0.12;
    out.push(`M${f(x)} ${f(y + 6)}Q${f(x + lean * 0.5)} ${f(y - 40)} ${f(x + lean)} ${f(y - 78)}`);
  }
  if (e.sideLen !== 0 && e.style !== 'afro' && e.style !== 'coily') {
    for (const s of [1, -1]) out.push(`M${f(cx + s * 176)} ${f(330)}Q${f(cx + s * 180)} ${f(380)} ${f(cx + s * 172)} ${f((e.sideLen ?? 420) - 40)}`);
  }
  return out;
}

function shine(e) {
  // the white band of light across the crown, broken into short rounded dashes
  const out = [];
  const r = 0.8;
  const segs = [[-146, -128], [-122, -104], [-98, -82], [-76, -58], [-52, -34]];
  for (const [a0, a1] of segs) {
    const p0 = [cx + CAP.rx * r * Math.cos((a0 * Math.PI) / 180), CAP.cy + 26 + CAP.ry * r * Math.sin((a0 * Math.PI) / 180)];
    const p1 = [cx + CAP.rx * r * Math.cos((a1 * Math.PI) / 180), CAP.cy + 26 + CAP.ry * r * Math.sin((a1 * Math.PI) / 180)];
    out.push(capsule(p0[0], p0[1], p1[0], p1[1], 7, 7));
  }
  return out;
}

function curlDetails(cxp, cyp, r, n = 8) {
  const out = [];
  for (let i = 0; i < n; i++) {
    const a = (i / n) * Math.PI * 2;
    const x = cxp + r * Math.cos(a);
    const y = cyp + r * Math.sin(a) * 0.85;
    out.push(`M${f(x - 10)} ${f(y)}Q${f(x)} ${f(y - 12)} ${f(x + 10)} ${f(y)}`);
  }
  return out;
}

function accessory(kind, at) {
  const [x, y] = at;
  const LN = '#4a2a3a';
  const g = (shapes, base, shade, extra = {}) => ({ shapes, col: { base, shade, line: LN, hi: '#fff' }, shade: [-5, -5], lineWidth: 5, ...extra });
  switch (kind) {
    case 'clip':
      return flat([g([`M${x - 30} ${y - 14}L${x + 30} ${y - 30}Q${x + 40} ${y - 20} ${x + 32} ${y - 10}L${x - 28} ${y + 6}Q${x - 38} ${y - 2} ${x - 30} ${y - 14}Z`], '#ffd34a', '#e5ad2a', { hi: [ellipse(x + 8, y - 20, 10, 3)] })]);
    case 'star':
      return flat([g([star(x, y, 26, 12)], '#ffd34a', '#eeb02a', { hi: [ellipse(x - 6, y - 8, 5, 3)] })]);
    case 'flower': {
      const petals = [];
      for (let i = 0; i < 5; i++) {
        const a = (i / 5) * Math.PI * 2 - Math.PI / 2;
        petals.push(circle(x + 16 * Math.cos(a), y + 16 * Math.sin(a), 13));
      }
      return flat([g(petals, '#ff9cc4', '#f27aa8'), g([circle(x, y, 9)], '#ffe066', '#f0c040')]);
    }
    case 'bow': {
      const wing = `M${x} ${y}C${x + 18} ${y - 34} ${x + 50} ${y - 30} ${x + 46} ${y}C${x + 50} ${y + 30} ${x + 18} ${y + 34} ${x} ${y}Z`;
      return flat([g([wing, mirror(wing, x)], '#ff6b9a', '#e24a7c', { details: [`M${x + 16} ${y - 8}Q${x + 30} ${y} ${x + 16} ${y + 8}`, `M${x - 16} ${y - 8}Q${x - 30} ${y} ${x - 16} ${y + 8}`] }), g([ellipse(x, y, 11, 13)], '#ff8ab0', '#e86a94')]);
    }
    case 'band':
      return '';
    case 'tie':
      return flat([g([ellipse(x, y, 26, 14)], '#5ec6ff', '#3ca0e0', { hi: [ellipse(x - 6, y - 6, 8, 3)] })]);
    case 'tie-pink':
      return flat([g([ellipse(x, y, 26, 14)], '#ff8ac0', '#e866a0', { hi: [ellipse(x - 6, y - 6, 8, 3)] })]);
    case 'beads': {
      const cols = ['#ff6b6b', '#ffd34a', '#5ec6ff', '#8ee06a'];
      return flat([0, 1, 2, 3].map((i) => g([circle(x, y + i * 22, 10)], cols[i], cols[i], { shade: [-3, -3], hi: [circle(x - 3, y + i * 22 - 3, 3)] })));
    }
    default:
      throw new Error(`hair accessory ${kind}`);
  }
}

function result(groups, acc) {
  const l = layers(groups);
  const res = { '': l.base, S: l.shade, L: l.line };
  if (acc) res.A = acc;
  return { res, hi: l.hi };
}

// ---- front hair -------------------------------------------------------------------------------
export function front(e) {
  const outline = frontOutline(e);
  const groups = [];
  const g = {
    shapes: [outline],
    shade: [0, -16],
    details: strands(e),
    hi: e.noShine ? shine(e).slice(1, 4) : shine(e), // short hair gets a shorter shine
  };
  if (e.style === 'afro' || e.style === 'coily') {
    g.details = [];
    for (let k = 0; k < 9; k++) {
      const [x, y] = capPt(190 + k * 20, -46);
      g.details.push(`M${f(x - 12)} ${f(y + 4)}Q${f(x)} ${f(y - 14)} ${f(x + 12)} ${f(y + 4)}`);
    }
  }
  groups.push(g);
  const { res, hi } = result(groups, null);
  res.W = hi || '';
  if (e.acc) {
    const at = e.accAt || [cx + 130, 240];
    if (e.acc === 'headband') {
      const band = `M${f(capPt(190, 2)[0])} ${f(capPt(190, 2)[1])}A${CAP.rx + 2} ${CAP.ry + 2} 0 0 1 ${f(capPt(350, 2)[0])} ${f(capPt(350, 2)[1])}L${f(capPt(350, -24)[0])} ${f(capPt(350, -24)[1])}A${CAP.rx - 24} ${CAP.ry - 24} 0 0 0 ${f(capPt(190, -24)[0])} ${f(capPt(190, -24)[1])}Z`;
      res.A = flat([{ shapes: [band], col: { base: e.accColor || '#ff6b9a', shade: '#e04a7c', line: '#4a2a3a', hi: '#fff' }, shade: [0, 8], lineWidth: 5, hi: [capsule(cx - 80, 124, cx + 40, 112, 4)] }]);
    } else res.A = accessory(e.acc, at);
  }
  return res;
}

// ---- back hair --------------------------------------------------------------------------------
export function back(e) {
  const len = e.len ?? 600;
  const wTop = CAP.rx + 8;
  const wBot = e.flare ?? 220;
  let outline;
  const details = [];
  if (e.style === 'afro') {
    const r = e.r ?? 262;
    const pts = [];
    const n = 22;
    for (let i = 0; i < n; i++) {
      const a = (i / n) * Math.PI * 2;
      const rr = r + (i % 2 ? 16 : 0);
      pts.push([cx + rr * Math.cos(a), 330 + rr * 0.92 * Math.sin(a)]);
    }
    outline = blob(pts);
    for (let k = 0; k < 14; k++) {
      const a = (k / 14) * Math.PI * 2 + 0.2;
      const x = cx + (r - 40) * Math.cos(a);
      const y = 330 + (r - 40) * 0.92 * Math.sin(a);
      details.push(`M${f(x - 12)} ${f(y + 4)}Q${f(x)} ${f(y - 12)} ${f(x + 12)} ${f(y + 4)}`);
    }
  } else {
    const top = crown(180, 360, 8);
    const right = [
      [cx + wTop + 4, 360],
      [cx + (wTop + wBot) / 2 + 4, (360 + len) / 2],
    ];
    const bottom = [];
    const n = e.locks ?? 5;
    const curly = e.style === 'curly' || e.style === 'wavy';
    for (let i = 0; i <= n; i++) {
      const t = i / n;
      const x = cx + wBot - 2 * wBot * t;
      const dip = e.style === 'blunt' ? 0 : 20;
      bottom.push([x, len - (i === 0 || i === n ? 30 : 0) + (e.style === 'vcut' ? -Math.abs(t - 0.5) * 80 : 0), e.style === 'locks' || e.style === 'vcut' ? 1 : 0]);
      if (i < n && (e.style === 'locks' || curly || e.style === 'vcut')) {
        bottom.push([x - wBot / n, len - dip - (e.style === 'vcut' ? Math.abs(t + 0.5 / n - 0.5) * 80 : 0) - (curly ? -18 : 40), 0]);
      }
    }
    const leftSide = mirrorPts(right).reverse();
    let sides = [...right, ...bottom.slice(0), ...leftSide];
    if (curly) {
      // wavy sides: push every other point outward
      sides = sides.map((p, i) => (i % 2 && Math.abs(p[0] - cx) > 100 ? [p[0] + Math.sign(p[0] - cx) * 14, p[1], p[2]] : p));
    }
    outline = blob([...top, ...sides]);
    // a few long strands down each side, not a comb of them
    for (const [k, lean] of [[0.62, 8], [0.86, -6]]) {
      const x = cx + wBot * k;
      const d = `M${f(x - 30)} ${f(len * 0.5)}Q${f(x + lean)} ${f(len * 0.72)} ${f(x - 6)} ${f(len - 46)}`;
      details.push(d, mirror(d));
    }
  }
  const { res } = result([{ shapes: [outline], shade: [14, -10], details }], e.acc ? accessory(e.acc, e.accAt) : null);
  return res;
}

// ---- extra hair -------------------------------------------------------------------------------
function tail(x0, y0, x1, y1, w0, w1, curl = 0) {
  // a ponytail: from its root out and down to a rounded point
  const mx = (x0 + x1) / 2 + curl;
  const my = (y0 + y1) / 2;
  return blob([
    [x0 - w0 * 0.6, y0],
    [x0 + w0, y0 + 6],
    [mx + w0 * 0.9, my],
    [x1 + w1 * 0.4, y1 - 20],
    [x1, y1, 1],
    [x1 - w1, y1 - 40],
    [mx - w0 * 0.7, my + 10],
    [x0 - w0 * 0.4, y0 + 40],
  ]);
}

function braid(x, y0, y1, w, n) {
  const shapes = [];
  const step = (y1 - y0) / n;
  for (let i = 0; i < n; i++) {
    const y = y0 + i * step + step / 2;
    const ww = w * (1 - (i / n) * 0.35);
    shapes.push(ellipse(x + (i % 2 ? 4 : -4), y, ww, step * 0.62));
  }
  shapes.push(blob([[x - 10, y1 - 6], [x + 10, y1 - 6], [x + 16, y1 + 30], [x, y1 + 40, 1], [x - 16, y1 + 30]]));
  return shapes;
}

export function extra(e) {
  let groups = [];
  let acc = '';
  switch (e.kind) {
    case 'pigtails': {
      const d = tail(cx + 190, 300, cx + 250, e.len ?? 610, 40, 30, 34);
      groups = [{ shapes: [d, mirror(d)], shade: [-10, -10], details: [`M${cx + 210} 340Q${cx + 262} 440 ${cx + 246} ${(e.len ?? 610) - 60}`, mirror(`M${cx + 210} 340Q${cx + 262} 440 ${cx + 246} ${(e.len ?? 610) - 60}`)] }];
      if (e.acc) acc = accessory(e.acc, [cx + 226, 336]) + accessory(e.acc, [cx - 226, 336]);
      break;
    }
    case 'ponytail': {
      const d = tail(cx + 140, 170, cx + 262, e.len ?? 640, 58, 40, 60);
      groups = [{ shapes: [d], shade: [-10, -10], details: [`M${cx + 180} 220Q${cx + 280} 400 ${cx + 258} ${(e.len ?? 640) - 70}`] }];
      if (e.acc) acc = accessory(e.acc, [cx + 218, 300]);
      break;
    }
    case 'bun': {
      const d = circle(cx, 106, 70);
      groups = [{ shapes: [d], shade: [-10, -12], details: [`M${cx - 40} 80Q${cx} 60 ${cx + 42} 96`, `M${cx - 50} 118Q${cx} 150 ${cx + 46} 120`] }];
      if (e.acc) acc = accessory(e.acc, [cx + 44, 62]);
      break;
    }
    case 'spacebuns': {
      const d = circle(cx + 150, 140, 60);
      groups = [{ shapes: [d, mirror(d)], shade: [-10, -12], details: pair(`M${cx + 115} 120Q${cx + 150} 96 ${cx + 186} 130`) }];
      if (e.acc) acc = accessory(e.acc, [cx + 188, 104]) + accessory(e.acc, [cx - 188, 104]);
      break;
    }
    case 'puffs': {
      const pts = [];
      for (let i = 0; i < 14; i++) {
        const a = (i / 14) * Math.PI * 2;
        const r = 78 + (i % 2 ? 10 : 0);
        pts.push([cx + 200 + r * Math.cos(a), 170 + r * Math.sin(a)]);
      }
      const d = blob(pts);
      groups = [{ shapes: [d, mirror(d)], shade: [-10, -12], details: [...curlDetails(cx + 200, 170, 44, 6), ...curlDetails(cx - 200, 170, 44, 6)] }];
      if (e.acc) acc = accessory(e.acc, [cx + 240, 226]) + accessory(e.acc, [cx - 240, 226]);
      break;
    }
    case 'braids': {
      const shapes = [...braid(cx + 208, 330, e.len ?? 700, 30, 8), ...braid(cx - 208, 330, e.len ?? 700, 30, 8)];
      groups = [{ shapes, shade: [-6, -8] }];
      if (e.acc) acc = accessory(e.acc, [cx + 208, (e.len ?? 700) + 4]) + accessory(e.acc, [cx - 208, (e.len ?? 700) + 4]);
      break;
    }
    case 'sidebraid': {
      const shapes = braid(cx + 200, 320, e.len ?? 760, 34, 9);
      groups = [{ shapes, shade: [-6, -8] }];
      if (e.acc) acc = accessory(e.acc, [cx + 200, (e.len ?? 760) + 4]);
      break;
    }
    case 'topknot': {
      const d = blob([[cx - 30, 130], [cx - 50, 70], [cx - 10, 30], [cx + 40, 40], [cx + 50, 90], [cx + 30, 130]]);
      groups = [{ shapes: [d], shade: [-8, -10], details: [`M${cx - 20} 60Q${cx + 10} 50 ${cx + 30} 80`] }];
      if (e.acc) acc = accessory(e.acc, [cx, 130]);
      break;
    }
    case 'locs': {
      const shapes = [];
      for (let i = 0; i < 5; i++) {
        const x = cx + 150 + i * 16;
        shapes.push(capsule(x - 30, 300, x + 10, (e.len ?? 640) - i * 20, 14, 12));
      }
      const all = [...shapes, ...shapes.map((d) => mirror(d))];
      groups = [{ shapes: all, shade: [-5, -8] }];
      if (e.acc) acc = accessory(e.acc, [cx + 200, (e.len ?? 640) - 100]) + accessory(e.acc, [cx - 200, (e.len ?? 640) - 100]);
      break;
    }
    default:
      throw new Error(`extra hair ${e.kind}`);
  }
  return result(groups, acc || null).res;
}
