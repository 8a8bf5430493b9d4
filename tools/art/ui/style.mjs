// The interface look: sticker buttons with a white die-cut rim, a thick dark outline in the
// button's own hue, a flat fill with one cel shade (light from the top left) and a white gloss.
// Every UI sprite is built from these few primitives so the whole atlas stays consistent.

// Colour themes: fill, shade (the cel shade), line (outline, in the same hue), and the glyph
// colours used on top of the fill.
export const THEMES = {
  pink: { fill: '#ff8fbf', shade: '#f06aa2', line: '#8e2c5e' },
  coral: { fill: '#ff9a7e', shade: '#f27a5c', line: '#8f3621' },
  orange: { fill: '#ffb056', shade: '#f59234', line: '#8c4a10' },
  yellow: { fill: '#ffd84d', shade: '#f5bc2c', line: '#86570c' },
  green: { fill: '#7ddb7a', shade: '#55c05a', line: '#236b30' },
  mint: { fill: '#6fe0c6', shade: '#42c6a8', line: '#16695a' },
  sky: { fill: '#72c8ff', shade: '#4aa9f0', line: '#1f5891' },
  blue: { fill: '#7d9cff', shade: '#5b7cf0', line: '#293f94' },
  purple: { fill: '#bb93ff', shade: '#9d70f2', line: '#4c2c92' },
  red: { fill: '#ff7d7d', shade: '#ef5858', line: '#8f2432' },
  cream: { fill: '#fffaf2', shade: '#f4e7d7', line: '#7c6656' },
  white: { fill: '#ffffff', shade: '#eee9f4', line: '#6c5f86' },
  // "Off" and unavailable states: cool grey-lilac, clearly quieter than any colour theme.
  off: { fill: '#f3f0f6', shade: '#dfd9e6', line: '#8c819e' },
  night: { fill: '#4f5d9c', shade: '#3d4a86', line: '#1d2350' },
};

export const RIM = '#ffffff';
export const SHADOW = '#3a2d52';

const r2 = (v) => Math.round(v * 100) / 100;

// Outline of a shape at (x, y, w, h): 'circle', 'round' (rounded square), 'pill', 'tab' (rounded
// top, flat bottom). Returns SVG path data.
export function shapePath(kind, x, y, w, h, radius) {
  if (kind === 'circle') {
    const rx = w / 2, ry = h / 2, cx = x + rx, cy = y + ry;
    return `M${r2(cx - rx)} ${r2(cy)}a${r2(rx)} ${r2(ry)} 0 1 0 ${r2(2 * rx)} 0a${r2(rx)} ${r2(ry)} 0 1 0 ${r2(-2 * rx)} 0z`;
  }
  let r = radius ?? (kind === 'pill' ? Math.min(w, h) / 2 : Math.min(w, h) * 0.28);
  r = Math.min(r, w / 2, h / 2);
  if (kind === 'tab') {
    return `M${r2(x)} ${r2(y + h)}V${r2(y + r)}q0 ${r2(-r)} ${r2(r)} ${r2(-r)}H${r2(x + w - r)}q${r2(r)} 0 ${r2(r)} ${r2(r)}V${r2(y + h)}z`;
  }
  return `M${r2(x + r)} ${r2(y)}H${r2(x + w - r)}a${r2(r)} ${r2(r)} 0 0 1 ${r2(r)} ${r2(r)}V${r2(y + h - r)}a${r2(r)} ${r2(r)} 0 0 1 ${r2(-r)} ${r2(r)}` +
    `H${r2(x + r)}a${r2(r)} ${r2(r)} 0 0 1 ${r2(-r)} ${r2(-r)}V${r2(y + r)}a${r2(r)} ${r2(r)} 0 0 1 ${r2(r)} ${r2(-r)}z`;
}

let uid = 0;

// A sticker body: rim + drop + outline + fill with cel shade + gloss, in a W x H canvas.
// o: kind, theme, x, y, w, h (shape box), radius, line (outline width), rim (rim width),
// shade (offset of the cel shade), gloss (true/false), drop (shadow offset, 0 = none).
export function body(o) {
  const t = typeof o.theme === 'string' ? THEMES[o.theme] : o.theme;
  const lw = o.line ?? 6, rw = o.rim ?? 5;
  const d = shapePath(o.kind, o.x, o.y, o.w, o.h, o.radius);
  const id = `b${uid++}`;
  const sd = o.shade ?? Math.min(o.w, o.h) * 0.09;
  // shadeX 0 keeps the shade purely vertical, as sliced sprites need (their caps must not move).
  const sx = o.shadeX ?? sd;
  const dShift = shapePath(o.kind, o.x - sx, o.y - sd, o.w, o.h, o.radius);
  const out = [];
  const drop = o.drop ?? 4;
  if (drop) out.push(`<path d="${d}" transform="translate(0 ${drop})" fill="${SHADOW}" stroke="${SHADOW}" stroke-width="${2 * (lw + rw)}" stroke-linejoin="round" opacity="0.22"/>`);
  if (rw > 0) out.push(`<path d="${d}" fill="${RIM}" stroke="${RIM}" stroke-width="${2 * (lw + rw)}" stroke-linejoin="round"/>`);
  out.push(`<clipPath id="${id}"><path d="${d}"/></clipPath>`);
  out.push(`<g clip-path="url(#${id})"><path d="${d}" fill="${t.shade}"/><path d="${dShift}" fill="${t.fill}"/>`);
  if (o.gloss === 'band') {
    // A straight shine from corner to corner: stays clean when a sliced sprite is stretched.
    const r = Math.min(o.w, o.h) / 2, gy = o.y + o.h * 0.24;
    out.push(`<path d="M${r2(o.x + r * 0.75)} ${r2(gy)}H${r2(o.x + o.w - r * 0.75)}" stroke="#ffffff" stroke-width="${r2(Math.max(3, o.h * 0.09))}" stroke-linecap="round" opacity="0.75"/>`);
  } else if (o.gloss !== false) {
    // A soft white crescent high on the left: the sticker's shine.
    const gx = o.x + o.w * 0.12, gy = o.y + o.h * 0.1, gw = o.w * 0.42, gh = Math.min(o.h * 0.2, o.w * 0.16);
    out.push(`<path d="M${r2(gx)} ${r2(gy + gh)}q${r2(gw * 0.1)} ${r2(-gh)} ${r2(gw)} ${r2(-gh * 0.75)}" fill="none" stroke="#ffffff" stroke-width="${r2(Math.max(3, Math.min(o.w, o.h) * 0.07))}" stroke-linecap="round" opacity="0.75"/>`);
  }
  out.push('</g>');
  out.push(`<path d="${d}" fill="none" stroke="${t.line}" stroke-width="${2 * lw}" stroke-linejoin="round" clip-path="url(#${id})"/>`);
  return out.join('');
}

// A glyph drawn in a 100 x 100 box, placed centred in a box of side `s` at (cx, cy).
export function place(glyphSvg, cx, cy, s) {
  const k = s / 100;
  return `<g transform="translate(${r2(cx - s / 2)} ${r2(cy - s / 2)}) scale(${r2(k * 1000) / 1000})">${glyphSvg}</g>`;
}

export function svg(w, h, inner) {
  return `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 ${w} ${h}" width="${w}" height="${h}">${inner}</svg>`;
}
