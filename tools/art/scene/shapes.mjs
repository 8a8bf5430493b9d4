// Drawn scene pieces that are not stickers: soft ground shadows and speech bubbles.
import { svgDoc } from './svg.mjs';

const f = (v) => +v.toFixed(2);

// A soft ground shadow of w x h: blurred dark blobs of a few shapes, for under avatars and pets.
export function shadowSvg({ shape, w, h }) {
  const cx = w / 2, cy = h / 2;
  const blobs = {
    round: [[cx, cy, w * 0.42, h * 0.34]],
    small: [[cx, cy, w * 0.4, h * 0.32]],
    long: [[cx, cy, w * 0.44, h * 0.3]],
    feet: [[cx - w * 0.2, cy, w * 0.22, h * 0.3], [cx + w * 0.2, cy, w * 0.22, h * 0.3], [cx, cy, w * 0.3, h * 0.2]],
    cloud: [[cx, cy, w * 0.3, h * 0.3], [cx - w * 0.2, cy + h * 0.04, w * 0.2, h * 0.26], [cx + w * 0.22, cy + h * 0.02, w * 0.2, h * 0.28]],
  }[shape];
  if (!blobs) throw new Error(`unknown shadow shape "${shape}"`);
  const blur = Math.min(w, h) * 0.09;
  const defs = `<filter id="soft" x="-30%" y="-60%" width="160%" height="220%"><feGaussianBlur stdDeviation="${f(blur)}"/></filter>`;
  const inner = `<g filter="url(#soft)" fill="#2b2233" fill-opacity="0.42">` +
    blobs.map(([x, y, rx, ry]) => `<ellipse cx="${f(x)}" cy="${f(y)}" rx="${f(rx)}" ry="${f(ry)}"/>`).join('') + '</g>';
  return svgDoc(w, h, inner, defs);
}

// ---- speech bubbles ----
// Bubble canvas: the body sits in a box inside the canvas, the tail reaches to the canvas edge.
const BW = 600, BH = 500;
const LINE = 9;

function ellipsePath(cx, cy, rx, ry) {
  return `M${f(cx - rx)} ${f(cy)}a${f(rx)} ${f(ry)} 0 1 0 ${f(2 * rx)} 0a${f(rx)} ${f(ry)} 0 1 0 ${f(-2 * rx)} 0Z`;
}
function roundRectPath(x, y, w, h, r) {
  return `M${f(x + r)} ${f(y)}H${f(x + w - r)}Q${f(x + w)} ${f(y)} ${f(x + w)} ${f(y + r)}V${f(y + h - r)}Q${f(x + w)} ${f(y + h)} ${f(x + w - r)} ${f(y + h)}H${f(x + r)}Q${f(x)} ${f(y + h)} ${f(x)} ${f(y + h - r)}V${f(y + r)}Q${f(x)} ${f(y)} ${f(x + r)} ${f(y)}Z`;
}
function cloudPieces(cx, cy, rx, ry) {
  const out = [ellipsePath(cx, cy, rx * 0.86, ry * 0.8)];
  const n = 9;
  for (let i = 0; i < n; i++) {
    const a = (i / n) * 2 * Math.PI + 0.2;
    const r = Math.min(rx, ry) * (0.36 + 0.06 * ((i * 7) % 3));
    out.push(ellipsePath(cx + Math.cos(a) * (rx - r * 0.75), cy + Math.sin(a) * (ry - r * 0.75), r, r));
  }
  return out;
}
function spikyPath(cx, cy, rx, ry, spikes) {
  let d = '';
  for (let i = 0; i < spikes * 2; i++) {
    const a = (i / (spikes * 2)) * 2 * Math.PI;
    const k = i % 2 === 0 ? 1.0 + 0.06 * ((i * 5) % 3) : 0.74;
    d += `${i ? 'L' : 'M'}${f(cx + Math.cos(a) * rx * k)} ${f(cy + Math.sin(a) * ry * k)}`;
  }
  return d + 'Z';
}
function heartPath(cx, cy, w, h) {
  const x = cx - w / 2, y = cy - h / 2;
  return `M${f(cx)} ${f(y + h)}C${f(x + w * 0.1)} ${f(y + h * 0.72)} ${f(x - w * 0.02)} ${f(y + h * 0.4)} ${f(x + w * 0.04)} ${f(y + h * 0.24)}` +
    `C${f(x + w * 0.12)} ${f(y)} ${f(x + w * 0.42)} ${f(y - h * 0.04)} ${f(cx)} ${f(y + h * 0.2)}` +
    `C${f(x + w * 0.58)} ${f(y - h * 0.04)} ${f(x + w * 0.88)} ${f(y)} ${f(x + w * 0.96)} ${f(y + h * 0.24)}` +
    `C${f(x + w * 1.02)} ${f(y + h * 0.4)} ${f(x + w * 0.9)} ${f(y + h * 0.72)} ${f(cx)} ${f(y + h)}Z`;
}
// A curved wedge from the body towards (tx, ty).
function tailPath(bx, by, tx, ty, width) {
  const dx = tx - bx, dy = ty - by, len = Math.hypot(dx, dy);
  const nx = -dy / len, ny = dx / len;
  const ax = bx + nx * width, ay = by + ny * width, cx = bx - nx * width, cy = by - ny * width;
  const mx = (bx + tx) / 2 + nx * width * 0.4, my = (by + ty) / 2 + ny * width * 0.4;
  return `M${f(ax)} ${f(ay)}Q${f(mx)} ${f(my)} ${f(tx)} ${f(ty)}Q${f(mx - nx * width * 0.5)} ${f(my - ny * width * 0.5)} ${f(cx)} ${f(cy)}Z`;
}

// Returns { svg, w, h, text: { w, h, x, y } } with the text box in stage units relative to the
// canvas centre, y up (where the engine puts a child of the bubble's node).
export function bubbleSvg({ shape, tail, fill, line, shade }) {
  const cx = BW / 2, cy = 205;
  let rx = 250, ry = 160;
  if (shape === 'wide') { rx = 270; ry = 130; }
  const pieces = [];
  const extra = []; // thought dots: outlined separately so they keep their own contour
  const tip = { left: [74, BH - 40], right: [BW - 74, BH - 40], down: [cx + 10, BH - 40] }[tail];
  const root = { left: [cx - rx * 0.45, cy + ry * 0.7], right: [cx + rx * 0.45, cy + ry * 0.7], down: [cx, cy + ry * 0.8] }[tail];
  if (!tip) throw new Error(`unknown bubble tail "${tail}"`);
  switch (shape) {
    case 'round': case 'wide':
      pieces.push(ellipsePath(cx, cy, rx, ry));
      break;
    case 'rect':
      pieces.push(roundRectPath(cx - rx, cy - ry, 2 * rx, 2 * ry, 46));
      break;
    case 'cloud': case 'thought':
      pieces.push(...cloudPieces(cx, cy, rx, ry));
      break;
    case 'shout':
      pieces.push(spikyPath(cx, cy, rx * 1.02, ry * 1.12, 13));
      break;
    case 'heart':
      ry = 170; pieces.push(heartPath(cx, cy + 10, 2 * rx * 0.9, 2 * ry * 0.98));
      break;
    default:
      throw new Error(`unknown bubble shape "${shape}"`);
  }
  if (shape === 'thought') {
    const [bx, by] = root, [tx, ty] = tip;
    [[0.3, 30], [0.62, 21], [0.9, 14]].forEach(([k, r]) => extra.push(ellipsePath(bx + (tx - bx) * k, by + (ty - by) * k, r, r)));
  } else if (shape === 'shout') {
    pieces.push(tailPath(root[0], root[1] - 30, tip[0], tip[1], 34));
  } else {
    pieces.push(tailPath(root[0], root[1] - 20, tip[0], tip[1], 38));
  }
  // Pieces stay separate paths: joined into one path, a tail wound the other way would cut a
  // hole where it overlaps the body. One outline for all: stroke everything first, fill on top.
  const paths = (list, attrs) => list.map((d) => `<path d="${d}" ${attrs}/>`).join('');
  const body = paths(pieces, '');
  const defs = `<clipPath id="body">${body}</clipPath>` +
    `<filter id="drop" x="-10%" y="-10%" width="120%" height="130%"><feGaussianBlur stdDeviation="5"/></filter>`;
  const strokeAttrs = `fill="${line}" stroke="${line}" stroke-width="${2 * LINE}" stroke-linejoin="round"`;
  // Cel shade: the shape minus a copy shifted up-left, kept inside the shape.
  const shadeLayer = `<g clip-path="url(#body)"><rect width="${BW}" height="${BH}" fill="${shade}"/>` +
    `<g transform="translate(-14 -16)">${paths(pieces, `fill="${fill}"`)}</g></g>`;
  const shine = shape === 'heart'
    ? `<ellipse cx="${f(cx - rx * 0.45)}" cy="${f(cy - ry * 0.35)}" rx="34" ry="20" fill="#fff" fill-opacity="0.75" transform="rotate(-30 ${f(cx - rx * 0.45)} ${f(cy - ry * 0.35)})"/>`
    : `<path d="M${f(cx - rx * 0.62)} ${f(cy - ry * 0.3)}Q${f(cx - rx * 0.55)} ${f(cy - ry * 0.62)} ${f(cx - rx * 0.22)} ${f(cy - ry * 0.7)}" fill="none" stroke="#fff" stroke-opacity="0.85" stroke-width="12" stroke-linecap="round"/>`;
  const drop = `<g filter="url(#drop)" opacity="0.25" transform="translate(0 7)">${paths([...pieces, ...extra], `fill="#2b2233" stroke="#2b2233" stroke-width="${2 * LINE}" stroke-linejoin="round"`)}</g>`;
  const inner = drop + paths([...pieces, ...extra], strokeAttrs) + paths(extra, `fill="${fill}"`) + shadeLayer + shine;
  const textW = Math.round(rx * (shape === 'shout' ? 1.2 : shape === 'heart' ? 1.1 : 1.45));
  const textH = Math.round(ry * (shape === 'shout' ? 0.95 : shape === 'heart' ? 0.9 : 1.25));
  const textCy = shape === 'heart' ? cy - 5 : cy;
  return { svg: svgDoc(BW, BH, inner, defs), w: BW, h: BH, body: { w: 2 * rx, h: 2 * ry }, text: { w: textW, h: textH, x: 0, y: Math.round(BH / 2 - textCy) } };
}

// Picker button of a ground shadow: the shadow alone reads as a smudge, so a pale little figure
// stands on it to show where it goes.
export function shadowButtonSvg(s, size) {
  const sw = size * 0.86, sh = sw * (s.h / s.w);
  const shadow = shadowSvg(s);
  const href = `data:image/svg+xml;base64,${Buffer.from(shadow).toString('base64')}`;
  const cx = size / 2, ground = size * 0.8;
  const fig = `<g fill="#ffffff" fill-opacity="0.92" stroke="#b9b3c8" stroke-width="3" stroke-linejoin="round">` +
    `<path d="M${cx - 17} ${ground - 4}v-30q0 -14 17 -14q17 0 17 14v30z"/>` +
    `<circle cx="${cx}" cy="${ground - 62}" r="16"/></g>`;
  return svgDoc(size, size, `<image x="${(size - sw) / 2}" y="${ground - sh / 2}" width="${sw}" height="${sh}" href="${href}"/>${fig}`);
}
