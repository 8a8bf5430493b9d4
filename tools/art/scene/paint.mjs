// Drawing kit for the background pictures: flat shapes with a thick outline in a darker shade of
// their own colour, one cel shade, white highlights; all in stage pixels (1080 x 1920).
export const W = 1080, H = 1920;
export const LW = 8; // outline width

const f = (v) => +(+v).toFixed(1);

export function mix(a, b, k) {
  const pa = [1, 3, 5].map((i) => parseInt(a.slice(i, i + 2), 16));
  const pb = [1, 3, 5].map((i) => parseInt(b.slice(i, i + 2), 16));
  return '#' + pa.map((v, i) => Math.round(v + (pb[i] - v) * k).toString(16).padStart(2, '0')).join('');
}
export const dark = (c, k = 0.45) => mix(c, '#2a1f3a', k);
export const light = (c, k = 0.35) => mix(c, '#ffffff', k);

// Seeded random numbers, so a picture is the same on every build.
export function rng(seed) {
  let s = seed >>> 0 || 1;
  return () => ((s = (s * 1664525 + 1013904223) >>> 0) / 4294967296);
}

export const path = (d, fill, line = dark(fill), w = LW, extra = '') =>
  `<path d="${d}" fill="${fill}"${line ? ` stroke="${line}" stroke-width="${w}" stroke-linejoin="round" stroke-linecap="round" paint-order="stroke"` : ''} ${extra}/>`;
export const rect = (x, y, w, h, fill, r = 0, line = dark(fill), lw = LW) =>
  `<rect x="${f(x)}" y="${f(y)}" width="${f(w)}" height="${f(h)}" rx="${f(r)}" fill="${fill}"${line ? ` stroke="${line}" stroke-width="${lw}" stroke-linejoin="round" paint-order="stroke"` : ''}/>`;
export const circle = (x, y, r, fill, line = dark(fill), lw = LW) =>
  `<circle cx="${f(x)}" cy="${f(y)}" r="${f(r)}" fill="${fill}"${line ? ` stroke="${line}" stroke-width="${lw}" paint-order="stroke"` : ''}/>`;
export const ellipse = (x, y, rx, ry, fill, line = dark(fill), lw = LW) =>
  `<ellipse cx="${f(x)}" cy="${f(y)}" rx="${f(rx)}" ry="${f(ry)}" fill="${fill}"${line ? ` stroke="${line}" stroke-width="${lw}" paint-order="stroke"` : ''}/>`;
export const group = (inner, t = '') => `<g${t ? ` transform="${t}"` : ''}>${inner}</g>`;

let gid = 0;
export function vgrad(stops) {
  const id = `g${++gid}`;
  const def = `<linearGradient id="${id}" x1="0" y1="0" x2="0" y2="1">` +
    stops.map(([o, c]) => `<stop offset="${o}" stop-color="${c}"/>`).join('') + '</linearGradient>';
  return { id, def, url: `url(#${id})` };
}
export function sky(top, bottom, h = H) {
  const g = vgrad([[0, top], [1, bottom]]);
  return `<defs>${g.def}</defs><rect width="${W}" height="${f(h)}" fill="${g.url}"/>`;
}

// A wavy band from y (left) across the width and down to the bottom of the picture.
export function hill(y, amp, waves, fill, phase = 0, bottom = H) {
  let d = `M-20 ${f(y)}`;
  const n = 24;
  for (let i = 1; i <= n; i++) {
    const x = -20 + (i / n) * (W + 40);
    d += `L${f(x)} ${f(y + Math.sin((i / n) * waves * 2 * Math.PI + phase) * amp)}`;
  }
  d += `L${W + 20} ${bottom + 20}L-20 ${bottom + 20}Z`;
  // a lighter lip just under the top edge
  const lip = d.split('L' + (W + 20))[0];
  return path(d, fill) + `<path d="${lip}" fill="none" stroke="${light(fill, 0.3)}" stroke-width="10" stroke-linecap="round" transform="translate(0 16)"/>`;
}

export function cloud(x, y, s = 1, fill = '#ffffff', line = '#7aa7d6') {
  const parts = [[0, 0, 70], [-70, 20, 50], [70, 18, 56], [-30, -30, 48], [35, -36, 52]];
  const outline = parts.map(([dx, dy, r]) => circle(x + dx * s, y + dy * s, r * s, line, line, LW * 2)).join('');
  const fillc = parts.map(([dx, dy, r]) => circle(x + dx * s, y + dy * s, r * s, fill, null)).join('');
  const base = rect(x - 110 * s, y + 10 * s, 220 * s, 60 * s, fill, 30 * s, null);
  const baseLine = rect(x - 110 * s, y + 10 * s, 220 * s, 60 * s, line, 30 * s, line, LW * 2);
  const shade = ellipse(x + 10 * s, y + 52 * s, 90 * s, 14 * s, '#e3eefb', null);
  return outline + baseLine + fillc + base + shade;
}

export function sun(x, y, r) {
  let rays = '';
  for (let i = 0; i < 12; i++) {
    const a = (i / 12) * 2 * Math.PI;
    rays += `<line x1="${f(x + Math.cos(a) * r * 1.3)}" y1="${f(y + Math.sin(a) * r * 1.3)}" x2="${f(x + Math.cos(a) * r * 1.65)}" y2="${f(y + Math.sin(a) * r * 1.65)}" stroke="#ffc93c" stroke-width="${f(r * 0.16)}" stroke-linecap="round"/>`;
  }
  return rays + circle(x, y, r, '#ffd84a', '#f29d2e', LW * 1.2) + circle(x - r * 0.35, y - r * 0.35, r * 0.18, '#fff6c8', null);
}

export function roundTree(x, y, s = 1, leaf = '#4cbf5a') {
  const trunk = rect(x - 16 * s, y - 90 * s, 32 * s, 100 * s, '#a0673a', 8 * s);
  const blobs = [[0, -170, 95], [-70, -120, 65], [70, -120, 65]];
  const line = dark(leaf);
  return trunk + blobs.map(([dx, dy, r]) => circle(x + dx * s, y + dy * s, r * s, line, line, LW * 2)).join('') +
    blobs.map(([dx, dy, r]) => circle(x + dx * s, y + dy * s, r * s, leaf, null)).join('') +
    circle(x - 30 * s, y - 205 * s, 26 * s, light(leaf, 0.3), null);
}

export function pine(x, y, s = 1, leaf = '#2f9e63', snow = false) {
  const t = (w, top, bot) => `M${f(x)} ${f(y - top * s)}L${f(x + w * s)} ${f(y - bot * s)}L${f(x - w * s)} ${f(y - bot * s)}Z`;
  let out = rect(x - 12 * s, y - 40 * s, 24 * s, 50 * s, '#8a5530', 6 * s);
  for (const [w, top, bot] of [[90, 150, 40], [72, 230, 110], [54, 300, 190]]) {
    out += path(t(w, top, bot), leaf);
    if (snow) out += path(`M${f(x)} ${f(y - top * s)}L${f(x + w * 0.45 * s)} ${f(y - (top - (top - bot) * 0.45) * s)}Q${f(x)} ${f(y - (top - (top - bot) * 0.3) * s)} ${f(x - w * 0.45 * s)} ${f(y - (top - (top - bot) * 0.45) * s)}Z`, '#ffffff', null);
  }
  return out;
}

export function flower(x, y, s = 1, petal = '#ffffff', mid = '#ffc93c') {
  let out = `<line x1="${f(x)}" y1="${f(y)}" x2="${f(x)}" y2="${f(y + 30 * s)}" stroke="#3d8f45" stroke-width="${f(5 * s)}" stroke-linecap="round"/>`;
  for (let i = 0; i < 5; i++) {
    const a = (i / 5) * 2 * Math.PI;
    out += circle(x + Math.cos(a) * 11 * s, y + Math.sin(a) * 11 * s, 9 * s, petal, dark(petal, 0.3), 3 * s);
  }
  return out + circle(x, y, 7 * s, mid, dark(mid, 0.3), 3 * s);
}

export function star(x, y, r, fill = '#ffe66b', line = null, k = 0.45) {
  let d = '';
  for (let i = 0; i < 10; i++) {
    const a = -Math.PI / 2 + (i / 10) * 2 * Math.PI;
    const rr = i % 2 ? r * k : r;
    d += `${i ? 'L' : 'M'}${f(x + Math.cos(a) * rr)} ${f(y + Math.sin(a) * rr)}`;
  }
  return path(d + 'Z', fill, line, line ? 4 : 0);
}
export function sparkle(x, y, r, fill = '#ffffff') {
  return path(`M${f(x)} ${f(y - r)}Q${f(x + r * 0.15)} ${f(y - r * 0.15)} ${f(x + r)} ${f(y)}Q${f(x + r * 0.15)} ${f(y + r * 0.15)} ${f(x)} ${f(y + r)}Q${f(x - r * 0.15)} ${f(y + r * 0.15)} ${f(x - r)} ${f(y)}Q${f(x - r * 0.15)} ${f(y - r * 0.15)} ${f(x)} ${f(y - r)}Z`, fill, null);
}
export function heart(x, y, s, fill) {
  return path(`M${f(x)} ${f(y + 30 * s)}C${f(x - 45 * s)} ${f(y)} ${f(x - 40 * s)} ${f(y - 35 * s)} ${f(x - 18 * s)} ${f(y - 32 * s)}C${f(x - 6 * s)} ${f(y - 30 * s)} ${f(x)} ${f(y - 20 * s)} ${f(x)} ${f(y - 14 * s)}C${f(x)} ${f(y - 20 * s)} ${f(x + 6 * s)} ${f(y - 30 * s)} ${f(x + 18 * s)} ${f(y - 32 * s)}C${f(x + 40 * s)} ${f(y - 35 * s)} ${f(x + 45 * s)} ${f(y)} ${f(x)} ${f(y + 30 * s)}Z`, fill, dark(fill, 0.3), 4 * s);
}

// Wall and floor of a room; the floor starts at y.
export function room(wall, floor, y, pattern = 'stripes') {
  let out = rect(0, 0, W, y, wall, 0, null);
  const alt = mix(wall, '#ffffff', 0.35);
  if (pattern === 'stripes') for (let x = 0; x < W; x += 120) out += rect(x, 0, 50, y, alt, 0, null);
  if (pattern === 'dots') for (let yy = 40; yy < y; yy += 110) for (let x = (yy / 110) % 2 ? 60 : 0; x < W + 60; x += 120) out += circle(x, yy, 14, alt, null);
  if (pattern === 'tiles') for (let yy = 0; yy < y; yy += 90) for (let x = 0; x < W; x += 90) out += rect(x + 4, yy + 4, 82, 82, alt, 10, null);
  out += rect(-10, y - 36, W + 20, 44, mix(wall, '#ffffff', 0.6), 0, dark(wall, 0.3), 6);
  out += rect(-10, y, W + 20, H - y + 10, floor, 0, null);
  // floor boards: rows of planks with staggered seams
  const seam = dark(floor, 0.14);
  for (let yy = y, k = 0; yy < H; yy += 110, k++) {
    out += `<line x1="0" y1="${yy}" x2="${W}" y2="${yy}" stroke="${seam}" stroke-width="5"/>`;
    for (let x = (k % 2) * 170 + 60; x < W; x += 340) out += `<line x1="${x}" y1="${yy}" x2="${x}" y2="${yy + 110}" stroke="${seam}" stroke-width="5"/>`;
  }
  return out;
}

export function window_(x, y, w, h, view = '#9fd8ff', curtain = null) {
  let out = rect(x - 14, y - 14, w + 28, h + 28, '#ffffff', 12, '#6f5a7a');
  out += rect(x, y, w, h, view, 4, '#6f5a7a', 6);
  out += cloud(x + w * 0.35, y + h * 0.35, 0.35);
  out += `<line x1="${x + w / 2}" y1="${y}" x2="${x + w / 2}" y2="${y + h}" stroke="#ffffff" stroke-width="14"/><line x1="${x}" y1="${y + h / 2}" x2="${x + w}" y2="${y + h / 2}" stroke="#ffffff" stroke-width="14"/>`;
  if (curtain) {
    out += path(`M${x - 40} ${y - 30}H${x + w * 0.3}Q${x + w * 0.1} ${y + h * 0.5} ${x + w * 0.05} ${y + h + 40}H${x - 40}Z`, curtain);
    out += path(`M${x + w + 40} ${y - 30}H${x + w * 0.7}Q${x + w * 0.9} ${y + h * 0.5} ${x + w * 0.95} ${y + h + 40}H${x + w + 40}Z`, curtain);
    out += rect(x - 60, y - 46, w + 120, 24, '#c58a52', 12);
  }
  return out;
}

export function house(x, y, w, h, wallc, roofc, lit = false) {
  const win = lit ? '#ffe48a' : '#9fd8ff';
  let out = rect(x, y - h, w, h, wallc, 6);
  out += path(`M${x - 24} ${y - h + 6}L${x + w / 2} ${y - h - w * 0.5}L${x + w + 24} ${y - h + 6}Z`, roofc);
  out += rect(x + w * 0.38, y - h * 0.45, w * 0.24, h * 0.45, '#b5764a', 8);
  out += rect(x + w * 0.1, y - h * 0.8, w * 0.2, w * 0.2, win, 4, '#6f5a7a', 5) + rect(x + w * 0.7, y - h * 0.8, w * 0.2, w * 0.2, win, 4, '#6f5a7a', 5);
  return out;
}
