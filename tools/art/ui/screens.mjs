// Standalone interface images: the dark-mode buttons and the loading screens' backgrounds and icons.
import { THEMES, body, place, svg } from './style.mjs';
import { GLYPHS, colours } from './glyphs.mjs';

export function darkModeButtons() {
  const make = (on) => {
    const t = THEMES[on ? 'night' : 'yellow'];
    const s = 150, m = 16;
    const c = colours(t.line, true);
    return svg(s, s, body({ kind: 'circle', theme: t, x: m, y: m, w: s - 2 * m, h: s - 2 * m - 4, line: 6, rim: 6 }) +
      place((on ? GLYPHS.moon : GLYPHS.sun)(c), s / 2, s / 2 - 2, (s - 2 * m) * 0.66));
  };
  // 189: dark mode off (light screen, a sun); 190: dark mode on (a moon at night).
  return [
    { path: 'UI/189', w: 150, h: 150, svg: make(false) },
    { path: 'UI/190', w: 150, h: 150, svg: make(true) },
  ];
}

const W = 1080, H = 1920;

// Seeded so every cook draws the same confetti.
function rng(seed) {
  let s = seed >>> 0;
  return () => ((s = (s * 1664525 + 1013904223) >>> 0) / 4294967296);
}

function hills(colA, colB, line, y0) {
  const hill = (y, amp, phase, fill, shade) => {
    let d = `M-40 ${H + 40}V${y}`;
    for (let x = -40; x <= W + 40; x += 40) d += `L${x} ${(y + amp * Math.sin((x / W) * Math.PI * 2 + phase)).toFixed(1)}`;
    d += `V${H + 40}z`;
    return `<path d="${d}" fill="${shade}" stroke="${line}" stroke-width="10" stroke-linejoin="round"/>` +
      `<path d="${d}" transform="translate(-14 14)" fill="${fill}" opacity="1" clip-path="none"/>`;
  };
  return hill(y0, 50, 0.8, colA, colB) + hill(y0 + 170, 40, 2.6, colB, colA);
}

function cloud(x, y, s, line = '#6aa7d8') {
  const d = `M${x - 90 * s} ${y + 30 * s}q-40 0-40-32t44-34q10-40 56-40q40 0 54 30q44-10 60 26q36 4 36 30t-40 20z`;
  return `<path d="${d}" fill="#ffffff" stroke="#ffffff" stroke-width="${22 * s}" stroke-linejoin="round"/>` +
    `<path d="${d}" fill="#ffffff" stroke="${line}" stroke-width="${9 * s}" stroke-linejoin="round"/>` +
    `<path d="M${x - 100 * s} ${y + 14 * s}q60 14 160 2" fill="none" stroke="#e3f0fb" stroke-width="${12 * s}" stroke-linecap="round"/>`;
}

function sparkle(x, y, s, fill) {
  return `<path d="M${x} ${y - 30 * s}q6 24 30 30q-24 6-30 30q-6-24-30-30q24-6 30-30z" fill="${fill}" stroke="#ffffff" stroke-width="${5 * s}" stroke-linejoin="round"/>`;
}

function confetti(seed, colors, count, area = [0, 0, W, H]) {
  const r = rng(seed);
  let s = '';
  for (let i = 0; i < count; i++) {
    const x = area[0] + r() * area[2], y = area[1] + r() * area[3], k = 0.5 + r() * 0.8, c = colors[i % colors.length];
    const shape = i % 3;
    if (shape === 0) s += `<circle cx="${x.toFixed(0)}" cy="${y.toFixed(0)}" r="${(10 * k).toFixed(1)}" fill="${c}" opacity="0.8"/>`;
    else if (shape === 1) s += sparkle(x, y, 0.5 * k, c);
    else s += `<path d="M${x.toFixed(0)} ${y.toFixed(0)}q-14-12-7-20q5-5 7 2q2-7 7-2q7 8-7 20z" transform="scale(1)" fill="${c}" opacity="0.85"/>`;
  }
  return s;
}

function gradient(id, top, bottom) {
  return `<defs><linearGradient id="${id}" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="${top}"/><stop offset="1" stop-color="${bottom}"/></linearGradient></defs><rect width="${W}" height="${H}" fill="url(#${id})"/>`;
}

function polka(color, step = 120, r = 14) {
  let s = '';
  for (let y = 0, row = 0; y < H + step; y += step * 0.5, row++) {
    for (let x = (row % 2) * step * 0.5; x < W + step; x += step) s += `<circle cx="${x}" cy="${y}" r="${r}" fill="${color}"/>`;
  }
  return s;
}

function filmStrip(x) {
  let s = `<rect x="${x}" y="-10" width="110" height="${H + 20}" fill="#3b2d5c" stroke="#1f1638" stroke-width="8"/>`;
  for (let y = 20; y < H; y += 90) s += `<rect x="${x + 18}" y="${y}" width="26" height="40" rx="8" fill="#fff3c4"/><rect x="${x + 66}" y="${y}" width="26" height="40" rx="8" fill="#fff3c4"/>`;
  return s;
}

const BACKGROUNDS = {
  // Main menu: a sunny pastel sky over pink and yellow hills.
  BM: () => gradient('g', '#ffd6ec', '#fff3d6') + confetti(11, ['#ffffff', '#ffe27a', '#ffa6cf', '#a9dcff'], 70) +
    cloud(250, 380, 1.3, '#e88bb8') + cloud(820, 620, 1.0, '#e88bb8') + cloud(620, 240, 0.7, '#e88bb8') +
    hills('#ffc7e0', '#ff9fca', '#a8437a', 1460),
  // Scene: blue sky, sun and green hills, like the stage's outdoor look.
  BS: () => gradient('g', '#7cc6ff', '#d8f0ff') +
    `<g transform="translate(860 300)">${[0, 30, 60, 90, 120, 150, 180, 210, 240, 270, 300, 330].map((a) => `<rect x="-10" y="-175" width="20" height="60" rx="10" fill="#ffc93c" transform="rotate(${a})"/>`).join('')}` +
    `<circle r="100" fill="#ffd84d" stroke="#f29a1f" stroke-width="12"/><path d="M-60-40q30-40 80-40" fill="none" stroke="#fff4b8" stroke-width="14" stroke-linecap="round"/></g>` +
    cloud(230, 340, 1.2) + cloud(520, 640, 0.9) + cloud(900, 900, 0.8) +
    hills('#8fe07c', '#62c257', '#2f7a2c', 1450) + flowers(21),
  // Avatar: lilac wardrobe wall with polka dots and hearts.
  BA: () => gradient('g', '#e9d9ff', '#ffe3f1') + polka('#ffffff', 140, 16) + confetti(5, ['#ff8fbf', '#bb93ff', '#ffd84d'], 50) +
    `<rect x="-20" y="1500" width="${W + 40}" height="500" fill="#ffb3d5" stroke="#a8437a" stroke-width="10"/>` +
    `<rect x="-20" y="1500" width="${W + 40}" height="40" fill="#ffd0e6"/>` +
    `<path d="M0 1610h${W}M0 1730h${W}M0 1850h${W}" stroke="#f59cc4" stroke-width="8"/>`,
  // Studio: a night-purple stage with film strips and a spotlight.
  BT: () => gradient('g', '#3d2f7a', '#7d5bd6') + confetti(9, ['#fff3c4', '#ffd84d', '#ffffff'], 80) +
    `<path d="M540 0L160 ${H}H920z" fill="#fff7d1" opacity="0.13"/>` + filmStrip(20) + filmStrip(W - 130) +
    `<ellipse cx="540" cy="1700" rx="420" ry="90" fill="#fff7d1" opacity="0.18"/>` +
    `<path d="M150 ${H}V1650q390-120 780 0V${H}z" fill="#c03a5c" stroke="#5c1028" stroke-width="10"/>`,
};

function flowers(seed) {
  const r = rng(seed);
  let s = '';
  for (let i = 0; i < 22; i++) {
    const x = 40 + r() * (W - 80), y = 1560 + r() * 320;
    s += [0, 72, 144, 216, 288].map((a) => `<circle cx="${(x + 12 * Math.cos((a * Math.PI) / 180)).toFixed(1)}" cy="${(y + 12 * Math.sin((a * Math.PI) / 180)).toFixed(1)}" r="9" fill="#ffffff" stroke="#2f7a2c" stroke-width="3"/>`).join('') +
      `<circle cx="${x.toFixed(1)}" cy="${y.toFixed(1)}" r="7" fill="#ffd84d"/>`;
  }
  return s;
}

const ICONS = {
  BM: ['star', 'yellow'],
  BS: ['backgrounds', 'green'],
  BA: ['shirtJ', 'pink'],
  BT: ['clapper', 'purple'],
};

function loadingIcon(glyph, theme) {
  const s = 360, m = 26;
  const t = THEMES[theme];
  return svg(s, s, body({ kind: 'round', theme: t, x: m, y: m, w: s - 2 * m, h: s - 2 * m - 8, line: 12, rim: 12, drop: 8, radius: 90 }) +
    place(GLYPHS[glyph](colours(t.line, true)), s / 2, s / 2 - 4, (s - 2 * m) * 0.66));
}

export function loadingArt() {
  const out = [];
  for (const key of Object.keys(BACKGROUNDS)) {
    out.push({ path: `UI/Loading_${key}`, w: W, h: H, svg: svg(W, H, BACKGROUNDS[key]()) });
    const [g, th] = ICONS[key];
    out.push({ path: `UI/LoadingIcon_${key}`, w: 360, h: 360, svg: loadingIcon(g, th) });
  }
  return out;
}

// The loading icons, bobbing: one still drawing moved and squashed per frame (a hop with a soft
// landing). Frames "<key>_<n>" of the atlas "UI/LoadingIconAni", animations "UI/LoadingIconAni_<key>".
export const BOB_FRAMES = 10, BOB_SECONDS = 0.08;
export function loadingIconFrames() {
  const out = [];
  const s = 360, W = 400, H = 460;
  for (const key of Object.keys(ICONS)) {
    const [g, th] = ICONS[key];
    const inner = loadingIcon(g, th).replace(/^<svg[^>]*>/, '').replace(/<\/svg>$/, '');
    for (let i = 0; i < BOB_FRAMES; i++) {
      const ph = i / BOB_FRAMES;
      const lift = Math.sin(Math.PI * ph) * 70; // up and back down once per loop
      const squash = ph < 0.12 || ph > 0.88 ? 0.06 * Math.cos(Math.PI * (ph < 0.5 ? ph / 0.12 : (1 - ph) / 0.12) / 2) : 0;
      const sx = 1 + squash, sy = 1 - squash;
      const bx = (W - s * sx) / 2, by = H - 10 - s * sy - lift;
      const shadow = `<ellipse cx="${W / 2}" cy="${H - 14}" rx="${(130 - lift * 0.6).toFixed(1)}" ry="12" fill="#3a2d52" opacity="${(0.2 - lift * 0.0012).toFixed(3)}"/>`;
      out.push({ name: `${key}_${i}`, w: W, h: H, svg: svg(W, H, `${shadow}<g transform="translate(${bx.toFixed(2)} ${by.toFixed(2)}) scale(${sx.toFixed(4)} ${sy.toFixed(4)})">${inner}</g>`) });
    }
  }
  return out;
}
export const LOADING_KEYS = Object.keys(ICONS);
