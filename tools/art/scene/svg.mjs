// SVG building blocks shared by the scene generators: stickers with a die-cut rim, id scoping
// so several drawings can share one document, and the per-frame motions of animated items.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
export const assetsDir = path.resolve(here, '../../../assets/scene');

let emojiSet = null;
export function emoji(name) {
  if (!emojiSet) {
    emojiSet = JSON.parse(fs.readFileSync(path.join(assetsDir, 'emoji', 'fluent-emoji-flat.json'), 'utf8')).icons;
  }
  const icon = emojiSet[name];
  if (!icon) throw new Error(`sticker icon "${name}" is not in assets/scene/emoji`);
  return icon;
}

let scopeCounter = 0;
// Icons reuse short gradient ids; give every embedded copy its own so copies never collide.
export function scopeIds(body, prefix = `s${++scopeCounter}_`) {
  const ids = new Set();
  for (const m of body.matchAll(/\bid="([^"]+)"/g)) ids.add(m[1]);
  if (!ids.size) return body;
  let out = body;
  for (const id of ids) {
    const esc = id.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
    out = out
      .replace(new RegExp(`\\bid="${esc}"`, 'g'), `id="${prefix}${id}"`)
      .replace(new RegExp(`url\\(#${esc}\\)`, 'g'), `url(#${prefix}${id})`)
      .replace(new RegExp(`href="#${esc}"`, 'g'), `href="#${prefix}${id}"`);
  }
  return out;
}

export function svgDoc(w, h, inner, defs = '') {
  return `<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="${w}" height="${h}" viewBox="0 0 ${w} ${h}">` +
    (defs ? `<defs>${defs}</defs>` : '') + inner + '</svg>';
}

// The die-cut rim: the picture's alpha grown by a round brush (blur, then a steep alpha ramp),
// filled white, over a faint grey halo so the rim still reads on white paper.
export function rimFilter(id, r) {
  const blur = (r * 0.5).toFixed(2);
  const halo = (r * 0.75).toFixed(2);
  return `<filter id="${id}" x="-25%" y="-25%" width="150%" height="150%" color-interpolation-filters="sRGB">` +
    `<feGaussianBlur in="SourceAlpha" stdDeviation="${blur}" result="b"/>` +
    `<feComponentTransfer in="b" result="grown"><feFuncA type="linear" slope="12" intercept="-0.6"/></feComponentTransfer>` +
    `<feGaussianBlur in="grown" stdDeviation="${halo}" result="hb"/>` +
    `<feOffset in="hb" dy="${(r * 0.35).toFixed(2)}" result="ho"/>` +
    `<feFlood flood-color="#3a3046" flood-opacity="0.28"/><feComposite in2="ho" operator="in" result="halo"/>` +
    `<feFlood flood-color="#ffffff"/><feComposite in2="grown" operator="in" result="white"/>` +
    `<feMerge><feMergeNode in="halo"/><feMergeNode in="white"/><feMergeNode in="SourceGraphic"/></feMerge>` +
    `</filter>`;
}

// The icon's drawing scaled into a box of `box` units whose top-left is (x, y), centred.
export function placeIcon(name, x, y, box) {
  const icon = emoji(name);
  const s = box / Math.max(icon.width, icon.height);
  const dx = x + (box - icon.width * s) / 2;
  const dy = y + (box - icon.height * s) / 2;
  const flip = icon.hFlip ? ` translate(${icon.width} 0) scale(-1 1)` : '';
  return `<g transform="translate(${dx.toFixed(2)} ${dy.toFixed(2)}) scale(${s.toFixed(4)})${flip}">${scopeIds(icon.body)}</g>`;
}

// A square sticker of `size` pixels: the icon fills about 86% of it, the rest is rim and halo.
// `motion` wraps the icon (and so its rim) in a transform; animated frames pass one per frame.
export function stickerSvg(name, size, transform = '') {
  const rim = size * 0.035;
  const box = size * (transform ? 0.74 : 0.86);
  const off = (size - box) / 2;
  const inner = `<g filter="url(#rim)"${transform ? ` transform="${transform}"` : ''}>${placeIcon(name, off, off, box)}</g>`;
  return svgDoc(size, size, inner, rimFilter('rim', rim));
}

// Motions of animated items: a transform for phase t in [0, 1) about the picture of w x h,
// pivoting at the bottom centre for bodies that stand and at the centre for the rest.
export function motionTransform(motion, t, w, h) {
  const cx = w / 2, cy = h / 2, by = h * 0.88;
  const s = Math.sin(2 * Math.PI * t), c = Math.cos(2 * Math.PI * t);
  const f = (v) => v.toFixed(3);
  switch (motion) {
    case 'bob': { // up and down with a squash at the bottom
      const up = Math.max(0, s) * h * 0.07;
      const sq = 1 + Math.min(0, s) * 0.06;
      return `translate(${f(cx)} ${f(by - up)}) scale(${f(2 - sq)} ${f(sq)}) translate(${f(-cx)} ${f(-by)})`;
    }
    case 'hop': {
      const phase = (t * 2) % 1;
      const up = Math.sin(Math.PI * phase) * h * 0.1;
      const sq = phase < 0.12 || phase > 0.88 ? 0.92 : 1;
      return `translate(${f(cx)} ${f(by - up)}) scale(${f(2 - sq)} ${f(sq)}) translate(${f(-cx)} ${f(-by)})`;
    }
    case 'bounce': {
      const up = Math.abs(s) * h * 0.09;
      const sq = Math.abs(s) < 0.2 ? 0.9 : 1;
      return `translate(${f(cx)} ${f(by - up)}) scale(${f(2 - sq)} ${f(sq)}) translate(${f(-cx)} ${f(-by)})`;
    }
    case 'wobble':
      return `rotate(${f(s * 9)} ${f(cx)} ${f(by)})`;
    case 'waddle':
      return `rotate(${f(s * 8)} ${f(cx)} ${f(by)}) translate(${f(s * w * 0.03)} 0)`;
    case 'shake':
      return `rotate(${f(Math.sin(4 * Math.PI * t) * 7)} ${f(cx)} ${f(cy)})`;
    case 'pulse': {
      const k = 1 + 0.09 * (0.5 + 0.5 * s);
      return `translate(${f(cx)} ${f(cy)}) scale(${f(k)}) translate(${f(-cx)} ${f(-cy)})`;
    }
    case 'twinkle': {
      const k = 1 + 0.1 * s;
      return `translate(${f(cx)} ${f(cy)}) rotate(${f(s * 6)}) scale(${f(k)}) translate(${f(-cx)} ${f(-cy)})`;
    }
    case 'spin':
      return `rotate(${f(t * 360)} ${f(cx)} ${f(cy)})`;
    case 'float':
      return `translate(0 ${f(-s * h * 0.06)}) rotate(${f(c * 4)} ${f(cx)} ${f(cy)})`;
    case 'flutter': { // wings beat: a quick horizontal squeeze while drifting
      const k = 0.8 + 0.2 * Math.abs(Math.cos(4 * Math.PI * t));
      return `translate(${f(cx)} ${f(cy - s * h * 0.05)}) scale(${f(k)} 1) translate(${f(-cx)} ${f(-cy)})`;
    }
    case 'swim':
      return `translate(${f(s * w * 0.05)} ${f(c * h * 0.03)}) rotate(${f(c * 6)} ${f(cx)} ${f(cy)})`;
    default:
      throw new Error(`unknown motion "${motion}"`);
  }
}

// One animation frame from a finished still document: everything after its <defs> moves
// by `transform`; clip paths move along because they live in the user space they are used in.
export function frameOf(svg, transform) {
  const open = svg.indexOf('>', svg.indexOf('<svg')) + 1;
  const defsEnd = svg.indexOf('</defs>');
  const start = defsEnd >= 0 ? defsEnd + '</defs>'.length : open;
  const end = svg.lastIndexOf('</svg>');
  return svg.slice(0, start) + `<g transform="${transform}">` + svg.slice(start, end) + '</g></svg>';
}

// A drawing of w x h shrunk (never grown past 1:1 by more than needed) into a W x H box, centred.
export function fitSvg(svg, w, h, W, H, margin = 0.06) {
  const k = Math.min((W * (1 - 2 * margin)) / w, (H * (1 - 2 * margin)) / h);
  const dw = w * k, dh = h * k;
  const href = `data:image/svg+xml;base64,${Buffer.from(svg).toString('base64')}`;
  return svgDoc(W, H, `<image x="${((W - dw) / 2).toFixed(2)}" y="${((H - dh) / 2).toFixed(2)}" width="${dw.toFixed(2)}" height="${dh.toFixed(2)}" href="${href}"/>`);
}
