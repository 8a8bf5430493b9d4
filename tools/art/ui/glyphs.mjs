// Icon glyphs, each drawn in a 100 x 100 box from a colour set `c`:
//   l line, w white, and the accents skin, hair, red, blue, yellow, pink, green, purple, brown,
//   dark, grey. colours(line, on) makes a set; "off" sets turn every accent to a quiet grey so
//   on and off states differ in colour as well as in the button behind them.

export function colours(line, on = true) {
  const full = { l: line, w: '#ffffff', skin: '#ffe1cc', hair: '#b0733f', red: '#ff6477', blue: '#58aef7', yellow: '#ffd23f',
    pink: '#ff9fcb', green: '#62cf73', purple: '#a981f7', brown: '#9a5b34', dark: '#4a3b5c', grey: '#d8d2e2', sky: '#8fd6ff', orange: '#ffa64d', on };
  if (on) return full;
  // Off: every accent washed towards a cool grey, so the icon still reads but plainly sleeps.
  const off = { l: line, on };
  for (const [k, v] of Object.entries(full)) if (k !== 'l' && k !== 'on') off[k] = wash(v, k === 'w' ? 0 : 0.68);
  return off;
}

function wash(hex, k) {
  const n = parseInt(hex.slice(1), 16);
  const g = [0xe4, 0xe0, 0xea];
  const ch = [(n >> 16) & 255, (n >> 8) & 255, n & 255].map((c, i) => Math.round(c * (1 - k) + g[i] * k));
  return `#${ch.map((c) => c.toString(16).padStart(2, '0')).join('')}`;
}

const S = (c, w = 5) => `stroke="${c.l}" stroke-width="${w}" stroke-linejoin="round" stroke-linecap="round"`;
const P = (d, fill, c, w) => `<path d="${d}" fill="${fill}" ${S(c, w)}/>`;
const C = (x, y, r, fill, c, w) => `<circle cx="${x}" cy="${y}" r="${r}" fill="${fill}" ${S(c, w)}/>`;
const E = (x, y, rx, ry, fill, c, w) => `<ellipse cx="${x}" cy="${y}" rx="${rx}" ry="${ry}" fill="${fill}" ${S(c, w)}/>`;
const R = (x, y, w, h, r, fill, c, sw) => `<rect x="${x}" y="${y}" width="${w}" height="${h}" rx="${r}" fill="${fill}" ${S(c, sw)}/>`;
const dot = (x, y, r, fill) => `<circle cx="${x}" cy="${y}" r="${r}" fill="${fill}"/>`;
const line = (d, c, w = 5) => `<path d="${d}" fill="none" ${S(c, w)}/>`;

export const GLYPHS = {
  // --- avatar categories ---
  eyebrows: (c) => {
    const brow = (d) => line(d, c, 13) + line(d, { ...c, l: c.brown }, 6);
    return brow('M12 56q16-20 34-10') + brow('M54 46q18-10 34 10') + E(30, 72, 8, 5, c.grey, { ...c, l: 'none' }, 0) + E(70, 72, 8, 5, c.grey, { ...c, l: 'none' }, 0);
  },
  eyes: (c) => E(32, 52, 14, 18, c.w, c) + E(68, 52, 14, 18, c.w, c) + E(34, 55, 8, 11, c.on ? c.blue : c.grey, c, 3) + E(70, 55, 8, 11, c.on ? c.blue : c.grey, c, 3) + dot(31, 50, 3.5, '#fff') + dot(67, 50, 3.5, '#fff') + line('M16 36q16-10 30-2M54 34q14-8 30 2', c, 5),
  mouth: (c) => P('M22 40q28 10 56 0q-4 34-28 34t-28-34z', c.on ? '#c8324a' : c.grey, c) + P('M34 62q16-10 32 0q-6 10-16 10t-16-10z', c.on ? c.pink : c.w, c, 0) + line('M22 40q28 10 56 0', c, 5),
  face: (c) => E(50, 54, 34, 32, c.skin, c) + dot(36, 54, 4, c.l) + dot(64, 54, 4, c.l) + line('M42 68q8 6 16 0', c, 4) + E(28, 64, 6, 3.5, c.on ? c.pink : c.grey, { ...c, l: 'none' }, 0) + E(72, 64, 6, 3.5, c.on ? c.pink : c.grey, { ...c, l: 'none' }, 0),
  adornment: (c) => E(50, 54, 32, 30, c.skin, c) + P('M30 62l4-8 4 8-4 6z', c.on ? c.pink : c.grey, c, 3) + P('M66 40l3 7 7 1-5 5 1 7-6-4-6 4 1-7-5-5 7-1z', c.on ? c.yellow : c.grey, c, 3.5) + dot(40, 50, 3.5, c.l) + dot(58, 50, 3.5, c.l),
  hairFront: (c) => P('M14 66q-2-48 36-48t36 48q-8-10-12-24q-6 12-24 14q6-6 6-14q-10 14-30 16q4-6 4-12q-10 8-16 20z', c.hair, c) + line('M34 30q10-6 22-4', { ...c, l: '#ffffff' }, 4),
  hairBack: (c) => P('M20 88q-6-20-6-40q0-34 36-34t36 34q0 20-6 40h-14q4-20 2-34q-18 8-36 0q-2 14 2 34z', c.hair, c) + E(50, 48, 18, 16, c.skin, c, 4),
  hairExtra: (c) => C(46, 54, 24, c.hair, c) + P('M66 40q22-10 24 14q2 22-14 34q4-16-4-26q-4-6-6-22z', c.hair, c) + C(68, 38, 7, c.on ? c.pink : c.grey, c, 4),
  shirtI: (c) => P('M34 20l-20 12 8 18 10-5v37h36v-37l10 5 8-18-20-12q-6 8-16 8t-16-8z', c.on ? c.blue : c.w, c) + P('M50 44l4 8h8l-6 5 2 8-8-5-8 5 2-8-6-5h8z', c.on ? '#fff' : c.grey, c, 0),
  shirtJ: (c) => P('M38 14h24l-2 18 22 54h-64l22-54z', c.on ? c.pink : c.w, c) + line('M30 68q20 6 40 0', c, 4) + P('M40 32h20', 'none', c, 4),
  shirtK: (c) => P('M32 18l-18 10v56h24v-52l12 14 12-14v52h24v-56l-18-10-18 18z', c.on ? c.green : c.w, c) + line('M50 34v52', c, 4) + dot(56, 52, 3, c.l) + dot(56, 66, 3, c.l),
  pantsL: (c) => P('M26 16h48l6 70h-22l-8-46-8 46h-22z', c.on ? c.blue : c.w, c) + line('M26 28h48', c, 4),
  pantsM: (c) => P('M30 22h40l16 54q-36 14-72 0z', c.on ? c.purple : c.w, c) + line('M42 26l-8 52M58 26l8 52M50 26v54', c, 3.5) + line('M30 30h40', c, 4),
  socks: (c) => P('M28 14h20v44l10 12q6 10-4 16h-22q-10 0-10-12v-14z', c.w, c) + P('M28 14h20v12h-20z', c.on ? c.red : c.grey, c, 4) + P('M56 14h20v44l10 12q6 10-4 16h-22q-10 0-10-12v-14z', c.w, c) + P('M56 14h20v12h-20z', c.on ? c.red : c.grey, c, 4),
  shoes: (c) => P('M10 54q0-14 14-14q8 12 22 4l8 14q0 18-22 18h-12q-10 0-10-12z', c.on ? c.red : c.w, c) + P('M48 50q0-14 14-14q8 12 22 4l8 14q0 18-22 18h-12q-10 0-10-12z', c.on ? c.red : c.w, c) + line('M12 66h40M50 62h40', { ...c, l: '#fff' }, 3),
  necklace: (c) => line('M18 20q0 40 32 44q32-4 32-44', c, 9) + line('M18 20q0 40 32 44q32-4 32-44', { ...c, l: c.on ? c.yellow : c.w }, 4) + P('M50 58q-14-10-10-18q4-6 10 0q6-6 10 0q4 8-10 18z', c.on ? c.red : c.w, c, 4) + P('M50 60q-14 8-14 18a14 14 0 0 0 28 0q0-10-14-18z', c.on ? c.red : c.w, c),
  earring: (c) => line('M38 12q-12 4-8 18', c, 5) + C(34, 36, 7, c.on ? c.yellow : c.w, c, 4) + P('M34 44l16 20-16 22-16-22z', c.on ? c.purple : c.w, c) + line('M66 22v18', c, 4) + C(66, 50, 10, c.on ? c.pink : c.w, c, 4),
  hat: (c) => P('M12 72q38 14 76 0q-8-8-18-6l-4-34q-16-12-32 0l-4 34q-10-2-18 6z', c.on ? c.yellow : c.w, c) + P('M34 56q16 6 32 0l1 10q-17 6-34 0z', c.on ? c.red : c.grey, c, 4),
  glasses: (c) => C(30, 54, 16, c.on ? '#bfe6ff' : c.w, c) + C(70, 54, 16, c.on ? '#bfe6ff' : c.w, c) + line('M46 52q4-4 8 0M14 50l-6-6M86 50l6-6', c, 5) + line('M22 48q4-5 9-6M62 48q4-5 9-6', { ...c, l: '#fff' }, 3.5),
  wings: (c) => P('M48 50q-10-30-34-34q-6 20 4 34q-12 10-4 30q22-6 34-30z', c.on ? c.sky : c.w, c) + P('M52 50q10-30 34-34q6 20-4 34q12 10 4 30q-22-6-34-30z', c.on ? c.sky : c.w, c) + line('M44 48q-12-10-22-10M56 48q12-10 22-10', { ...c, l: '#fff' }, 3),
  tail: (c) => P('M20 80q-6-30 24-34q20-2 18-20q-2-12 12-12q14 2 12 18q-4 34-40 38q-10 2-10 12z', c.on ? c.orange : c.w, c) + P('M70 14q14 2 12 18l-8 4q-2-10-10-14q0-8 6-8z', c.w, c, 4),

  // --- scene categories ---
  avatars: (c) => C(50, 38, 20, c.skin, c) + P('M30 36q0-22 20-22t20 22q-8-8-20-8t-20 8z', c.hair, c, 4) + P('M20 88q2-26 30-26t30 26z', c.on ? c.blue : c.w, c) + dot(43, 42, 3, c.l) + dot(57, 42, 3, c.l),
  emoticons: (c) => C(50, 50, 34, c.on ? c.yellow : c.w, c) + P('M30 56q20 22 40 0z', c.on ? '#c8324a' : c.grey, c, 4.5) + line('M34 40q4-6 8 0M58 40q4-6 8 0', c, 5),
  etc: (c) => P('M16 46h68v40h-68z', c.on ? c.red : c.w, c) + P('M12 34h76v14h-76z', c.on ? c.red : c.w, c) + P('M44 34h12v52h-12z', c.on ? c.yellow : c.grey, c, 4) + P('M50 34q-26-22-26-6t26 6q26-22 26-6t-26 6', c.on ? c.yellow : c.grey, c, 4.5),
  pets: (c) => E(50, 64, 22, 18, c.on ? c.brown : c.w, c) + E(24, 42, 9, 11, c.on ? c.brown : c.w, c) + E(40, 26, 9, 11, c.on ? c.brown : c.w, c) + E(60, 26, 9, 11, c.on ? c.brown : c.w, c) + E(76, 42, 9, 11, c.on ? c.brown : c.w, c),
  bubbles: (c) => P('M50 14c24 0 38 14 38 30s-14 30-38 30q-6 0-12-2l-18 14 4-20q-12-8-12-22c0-16 14-30 38-30z', c.w, c) + dot(34, 44, 5, c.l) + dot(50, 44, 5, c.l) + dot(66, 44, 5, c.l),
  letters: (c) => `<text x="50" y="70" font-family="Cherry Bomb One" font-size="58" text-anchor="middle" fill="${c.on ? c.yellow : c.w}" stroke="${c.l}" stroke-width="6" stroke-linejoin="round" paint-order="stroke">Aa</text>`,
  backgrounds: (c) => R(12, 18, 76, 64, 10, c.on ? '#aee0ff' : c.w, c) + P('M15 70q18-22 36-6q16-18 34 4v4q0 7-7 7h-56q-7 0-7-7z', c.on ? c.green : c.grey, c, 4.5) + C(68, 38, 9, c.on ? c.yellow : c.grey, c, 4),
  presets: (c) => R(24, 12, 56, 44, 8, c.on ? c.purple : c.grey, c) + R(16, 26, 56, 44, 8, c.on ? c.pink : c.grey, c) + R(8, 40, 56, 44, 8, c.w, c) + P('M36 50l4 8 9 1-7 6 2 9-8-5-8 5 2-9-7-6 9-1z', c.on ? c.yellow : c.grey, c, 3.5),

  // --- toggles and tools ---
  mirror: (c) => P('M44 20v60l-32-8z', c.on ? c.purple : c.grey, c) + P('M56 20v60l32-8z', c.w, c) + line('M50 10v10M50 32v10M50 54v10M50 76v12', c, 4.5),
  trash: (c) => P('M24 30h52l-6 56h-40z', c.on ? c.w : c.w, c) + R(16, 20, 68, 12, 6, c.on ? c.red : c.grey, c) + P('M40 20v-6h20v6', 'none', c, 5) + line('M40 44v30M50 44v30M60 44v30', c, 4.5),
  layer: (c) => P('M50 60l38-16-38-16-38 16z', c.on ? c.sky : c.grey, c) + P('M12 58l38 16 38-16', 'none', c) + P('M12 72l38 16 38-16', 'none', c) + P('M50 46l38-16-38-16-38 16z', c.w, c),
  arrowDown: (c) => P('M36 18h28v32h18l-32 34-32-34h18z', c.w, c),
  arrowUp: (c) => P('M36 84h28v-32h18l-32-34-32 34h18z', c.w, c),
  arrowLeft: (c) => P('M82 36v28h-32v18l-34-32 34-32v18z', c.w, c),
  arrowRight: (c) => P('M18 36v28h32v18l34-32-34-32v18z', c.w, c),
  chevronUp: (c) => line('M22 64l28-28 28 28', c, 17) + line('M22 64l28-28 28 28', { ...c, l: c.w }, 7),
  chevronDown: (c) => line('M22 36l28 28 28-28', c, 17) + line('M22 36l28 28 28-28', { ...c, l: c.w }, 7),
  toStart: (c) => line('M52 26l-24 24 24 24M76 26l-24 24 24 24', c, 12) + line('M52 26l-24 24 24 24M76 26l-24 24 24 24', { ...c, l: c.w }, 5) + line('M20 24v52', c, 8),
  mic: (c) => R(36, 12, 28, 50, 14, c.on ? c.red : c.grey, c) + P('M26 44q0 26 24 26t24-26', 'none', c, 5) + line('M50 70v14M36 86h28', c, 5),
  play: (c) => P('M32 18q0-6 6-3l46 30q6 5 0 10l-46 30q-6 3-6-3z', c.w, c),
  plus: (c) => P('M40 14h20v26h26v20h-26v26h-20v-26h-26v-20h26z', c.w, c),
  cross: (c) => P('M24 14l26 22 26-22 12 12-22 24 22 24-12 12-26-22-26 22-12-12 22-24-22-24z', c.w, c),
  check: (c) => P('M12 52l14-14 16 16 34-36 14 14-48 50z', c.w, c),
  hamburger: (c) => R(14, 18, 72, 14, 7, c.w, c) + R(14, 43, 72, 14, 7, c.w, c) + R(14, 68, 72, 14, 7, c.w, c),
  gear: (c) => P(gearPath(50, 50, 36, 26, 8), c.w, c) + C(50, 50, 11, c.on ? c.sky : c.grey, c, 4.5),
  question: (c) => `<text x="50" y="80" font-family="Cherry Bomb One" font-size="84" text-anchor="middle" fill="${c.w}" stroke="${c.l}" stroke-width="6" stroke-linejoin="round" paint-order="stroke">?</text>`,
  reset: (c) => line('M76 52a26 26 0 1 1-10-22', c, 13) + line('M76 52a26 26 0 1 1-10-22', { ...c, l: c.w }, 6) + P('M58 14l26 4-8 24z', c.w, c, 4.5),
  door: (c) => R(22, 12, 46, 76, 6, c.on ? c.brown : c.grey, c) + dot(58, 52, 4, c.on ? c.yellow : c.w) + P('M60 50h28M76 38l12 12-12 12', 'none', c, 6) + line('M60 50h26M76 40l10 10-10 10', { ...c, l: c.w }, 2.5),
  grid: (c) => R(14, 14, 30, 30, 8, c.on ? c.pink : c.w, c) + R(56, 14, 30, 30, 8, c.on ? c.yellow : c.w, c) + R(14, 56, 30, 30, 8, c.on ? c.green : c.w, c) + R(56, 56, 30, 30, 8, c.on ? c.sky : c.w, c),
  disk: (c) => P('M14 20q0-6 6-6h52l14 14v52q0 6-6 6h-60q-6 0-6-6z', c.on ? c.blue : c.w, c) + R(28, 14, 36, 22, 3, c.w, c, 4) + R(26, 52, 48, 34, 4, c.w, c, 4) + line('M34 64h32M34 74h24', c, 3.5),
  folder: (c) => P('M10 28q0-8 8-8h20l8 8h36q8 0 8 8v40q0 8-8 8h-64q-8 0-8-8z', c.on ? c.yellow : c.w, c) + P('M10 42h80', 'none', c, 4),
  loadBox: (c) => P('M12 50h22l6 10h20l6-10h22v30q0 6-6 6h-64q-6 0-6-6z', c.on ? c.green : c.w, c) + P('M40 44v-20h-10l20-18 20 18h-10v20z', c.w, c, 4.5),
  saveBox: (c) => P('M12 50h22l6 10h20l6-10h22v30q0 6-6 6h-64q-6 0-6-6z', c.on ? c.orange : c.w, c) + P('M40 8v20h-10l20 20 20-20h-10v-20z', c.w, c, 4.5),
  pencil: (c) => P('M20 66l44-44 14 14-44 44-20 6z', c.on ? c.yellow : c.w, c) + P('M64 22l8-8q4-4 8 0l6 6q4 4 0 8l-8 8z', c.on ? c.pink : c.grey, c) + P('M20 66l14 14-20 6z', c.w, c, 4),
  copy: (c) => R(34, 12, 48, 58, 8, c.w, c) + R(18, 30, 48, 58, 8, c.on ? c.sky : c.grey, c) + line('M30 50h24M30 62h24M30 74h16', c, 4),
  camera: (c) => P('M12 34q0-8 8-8h12l6-10h24l6 10h12q8 0 8 8v42q0 8-8 8h-60q-8 0-8-8z', c.w, c) + C(50, 56, 18, c.on ? c.sky : c.grey, c) + C(50, 56, 7, c.w, c, 3.5) + dot(76, 38, 4, c.on ? c.red : c.grey),
  share: (c) => line('M30 50l40-22M30 50l40 22', c, 6) + C(30, 50, 13, c.on ? c.green : c.w, c) + C(72, 26, 13, c.on ? c.green : c.w, c) + C(72, 74, 13, c.on ? c.green : c.w, c),
  film: (c) => R(10, 22, 80, 56, 8, c.on ? '#5b4a78' : c.grey, c) + [16, 30, 44, 58, 72].map((x) => `<rect x="${x + 2}" y="27" width="8" height="7" rx="2" fill="#fff"/><rect x="${x + 2}" y="66" width="8" height="7" rx="2" fill="#fff"/>`).join('') +
    `<text x="50" y="61" font-family="Cherry Bomb One" font-size="26" text-anchor="middle" fill="${c.on ? c.yellow : c.w}">GIF</text>`,
  // A video camera with a play mark: a movie as a video file with sound.
  video: (c) => R(8, 28, 60, 46, 9, c.on ? c.dark : c.grey, c) + P('M68 44l24-13v40l-24-13z', c.on ? c.dark : c.grey, c) + P('M30 40v22l18-11z', c.w, c, 3.5),
  clapper: (c) => R(14, 40, 72, 46, 6, c.on ? c.dark : c.grey, c) + P('M14 24l68-12 4 18-68 12z', c.w, c) + line('M30 21l8 16M50 17l8 16M70 14l6 14', c, 5) + line('M24 58h52M24 70h36', { ...c, l: '#fff' }, 4),
  expand: (c) => R(16, 16, 68, 68, 14, c.w, c) + P('M26 26h18l-18 18zM74 26v18l-18-18zM26 74v-18l18 18zM74 74h-18l18-18z', c.on ? c.purple : c.grey, c, 4),
  shrink: (c) => R(16, 16, 68, 68, 14, c.w, c) + P('M44 44h-18l18-18zM56 44v-18l18 18zM44 56v18l-18-18zM56 56h18l-18 18z', c.on ? c.purple : c.grey, c, 4),
  palette: (c) => P('M50 12c24 0 40 16 40 34 0 14-12 16-20 14-8-2-12 4-8 10 4 8-2 18-14 18-22 0-38-18-38-38s18-38 40-38z', c.w, c) + dot(30, 44, 7, '#ff6477') + dot(44, 28, 7, '#ffd23f') + dot(64, 28, 7, '#62cf73') + dot(76, 44, 7, '#58aef7'),
  star: (c) => P('M50 10l12 26 28 3-21 19 6 28-25-14-25 14 6-28-21-19 28-3z', c.on ? c.yellow : c.w, c),
  heart: (c) => P('M50 84q-40-26-40-50q0-20 20-20q14 0 20 14q6-14 20-14q20 0 20 20q0 24-40 50z', c.on ? c.red : c.w, c),
  sun: (c) => [0, 45, 90, 135, 180, 225, 270, 315].map((a) => { const r = (a * Math.PI) / 180; return line(`M${50 + 30 * Math.cos(r)} ${50 + 30 * Math.sin(r)}L${50 + 42 * Math.cos(r)} ${50 + 42 * Math.sin(r)}`, c, 6); }).join('') + C(50, 50, 22, c.yellow, c),
  moon: (c) => P('M62 14a36 36 0 1 0 24 52a30 30 0 0 1-24-52z', '#ffe680', c) + P('M74 22l3 7 7 1-5 5 1 7-6-4-6 4 1-7-5-5 7-1z', '#fff', c, 3),
  clock: (c) => C(50, 54, 32, c.w, c) + R(42, 10, 16, 12, 3, c.on ? c.red : c.grey, c, 4) + line('M50 54v-18M50 54l12 8', c, 5),
  page: (c) => P('M22 12h40l18 18v58h-58z', c.w, c) + P('M62 12v18h18', c.grey, c, 4),
  fade: (c) => R(14, 22, 72, 56, 10, c.w, c) + `<defs><linearGradient id="fg${c.on ? 1 : 0}" x1="0" x2="1"><stop offset="0" stop-color="${c.on ? '#7b5bd6' : '#bdb5c9'}"/><stop offset="1" stop-color="${c.on ? '#7b5bd6' : '#bdb5c9'}" stop-opacity="0"/></linearGradient></defs>` +
    `<rect x="17" y="25" width="56" height="50" rx="7" fill="url(#fg${c.on ? 1 : 0})"/>` + R(14, 22, 72, 56, 10, 'none', c),
  slash: (c) => line('M18 18l64 64', c, 14) + line('M18 18l64 64', { ...c, l: '#ff6477' }, 6),
  exit: (c) => P('M54 14h24q8 0 8 8v56q0 8-8 8h-24', 'none', c, 7) + P('M14 50l22-22v12h30v20h-30v12z', c.w, c),
  lock: (c) => R(22, 44, 56, 42, 10, c.on ? c.green : c.w, c) + line('M34 44v-10a16 16 0 0 1 32 0v10', c, 8) + dot(50, 62, 6, c.l),
  person: (c) => C(50, 34, 18, c.skin, c) + P('M22 86q0-30 28-30t28 30z', c.on ? c.pink : c.w, c),
  music: (c) => P('M38 70V22l42-10v48', 'none', c, 7) + E(30, 72, 12, 9, c.on ? c.purple : c.w, c) + E(72, 62, 12, 9, c.on ? c.purple : c.w, c),
  speaker: (c) => P('M14 38h16l22-18v60l-22-18h-16z', c.w, c) + line('M64 36q8 14 0 28M74 28q14 22 0 44', c, 6),
  globe: (c) => C(50, 50, 36, c.on ? c.sky : c.w, c) + line('M14 50h72M50 14q-20 36 0 72M50 14q20 36 0 72M22 30h56M22 70h56', c, 4),
  puzzle: (c) => P('M20 30h16q-4-16 10-16t10 16h16v16q16-4 16 10t-16 10v16h-52z', c.on ? c.green : c.w, c),
  paw: (c) => GLYPHS.pets(c),
  paint: (c) => P('M20 80q0-16 14-18l30-36q8-8 14 0t0 14l-36 30q-2 14-22 10z', c.on ? c.pink : c.w, c),
  note: (c) => GLYPHS.music(c),
  // --- steps back and forth, chance ---
  undo: (c) => line('M30 46q12-22 36-16q24 8 20 32q-4 22-32 24', c, 14) + line('M30 46q12-22 36-16q24 8 20 32q-4 22-32 24', { ...c, l: c.w }, 6) +
    P('M12 24l30 4-4 8 6 14-30 2z', c.on ? c.yellow : c.w, c, 4.5),
  redo: (c) => line('M70 46q-12-22-36-16q-24 8-20 32q4 22 32 24', c, 14) + line('M70 46q-12-22-36-16q-24 8-20 32q4 22 32 24', { ...c, l: c.w }, 6) +
    P('M88 24l-30 4 4 8-6 14 30 2z', c.on ? c.yellow : c.w, c, 4.5),
  dice: (c) => P('M22 30l30-16 30 16v36l-30 18-30-18z', c.w, c) + P('M22 30l30 16 30-16', 'none', c, 4.5) + line('M52 46v38', c, 4.5) +
    dot(52, 30, 5, c.on ? c.red : c.grey) + dot(32, 50, 4.5, c.l) + dot(42, 64, 4.5, c.l) + dot(62, 52, 4.5, c.l) + dot(72, 66, 4.5, c.l) + dot(67, 59, 4.5, c.l),
  story: (c) => P('M50 30q-18-12-38-8v56q20-4 38 8z', c.w, c) + P('M50 30q18-12 38-8v56q-20-4-38 8z', c.on ? c.sky : c.w, c) + line('M50 30v56', c, 4.5) +
    line('M20 40q12-2 22 4M20 52q12-2 22 4', c, 3.5) + P('M74 6l4 9 10 1-7 7 2 10-9-5-9 5 2-10-7-7 10-1z', c.on ? c.yellow : c.grey, c, 3.5),
};

function gearPath(cx, cy, ro, ri, teeth) {
  let d = '';
  for (let i = 0; i < teeth * 2; i++) {
    const a0 = (Math.PI * i) / teeth, a1 = (Math.PI * (i + 1)) / teeth;
    const r = i % 2 ? ri : ro;
    const p = (a) => `${(cx + r * Math.cos(a)).toFixed(1)} ${(cy + r * Math.sin(a)).toFixed(1)}`;
    d += `${i ? 'L' : 'M'}${p(a0 + 0.08)}L${p(a1 - 0.08)}`;
  }
  return `${d}z`;
}
