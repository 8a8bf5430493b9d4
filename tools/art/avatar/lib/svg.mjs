// SVG building blocks shared by every doll part.
//
// A part is a stack of groups (bottom first). Each group is a set of closed shapes with optional
// inner detail strokes, highlight shapes and extra shade shapes. From one stack we derive the
// layers the rig tints separately: base, shade, line and highlight. Outlines are grown outside the
// shape and masked by the group's own fill and by every group above it, so the stack shows one
// clean contour and no seams where groups overlap.

import { CANVAS } from './doll.mjs';

export const LINE = 8; // outline width outside a shape
export const DETAIL = 5; // inner detail strokes

let idCounter = 0;
const uid = (p) => `${p}${(idCounter++).toString(36)}`;

const W = CANVAS.w;
const H = CANVAS.h;
const T = CANVAS.top;

/** An SVG document of a part of the doll canvas (the whole canvas by default). */
export function svgDoc(body, r = { x: 0, y: T, w: W, h: H }) {
  return `<svg xmlns="http://www.w3.org/2000/svg" width="${r.w}" height="${r.h}" viewBox="${r.x} ${r.y} ${r.w} ${r.h}">${body}</svg>`;
}

/**
 * Where on the canvas some fragments can draw: the box of every path in them, grown by more
 * than the widest stroke, and mirrored where a fragment mirrors its content about the middle.
 * Rendering only this region keeps the raster work to the item's size.
 */
export function drawRegion(fragments, margin = 40) {
  const ds = [];
  let mirrored = false;
  for (const fr of fragments) {
    for (const m of fr.matchAll(/ d="([^"]+)"/g)) ds.push(m[1]);
    if (fr.includes('matrix(-1 0 0 1')) mirrored = true;
  }
  const b = bbox(ds);
  if (!b) throw new Error('drawRegion: nothing to draw');
  let x0 = b.x, x1 = b.x + b.w;
  if (mirrored) {
    x0 = Math.min(x0, 2 * CANVAS.cx - x1);
    x1 = Math.max(x1, 2 * CANVAS.cx - b.x);
  }
  const r = { x: Math.max(0, Math.floor(x0 - margin)), y: Math.max(T, Math.floor(b.y - margin)) };
  r.w = Math.min(W, Math.ceil(x1 + margin)) - r.x;
  r.h = Math.min(T + H, Math.ceil(b.y + b.h + margin)) - r.y;
  return r;
}

const paths = (list, attrs = '') => list.map((d) => `<path d="${d}" ${attrs}/>`).join('');

/** Shapes of a group as SVG elements (paths, or raw elements starting with '<'). */
const shapes = shapesOf;
function shapesOf(list, attrs) {
  return list
    .map((s) => (s.startsWith('<') ? s.replace(/^<(\w+)/, `<$1 ${attrs}`) : `<path d="${s}" ${attrs}/>`))
    .join('');
}

const rule = (g) => (g.fillRule ? ` fill-rule="${g.fillRule}" clip-rule="${g.fillRule}"` : '');

function above(groups, i, attrs) {
  let out = '';
  for (let j = i + 1; j < groups.length; j++) out += shapes(groups[j].shapes, attrs + rule(groups[j]));
  return out;
}

/** A box that surely holds every path of the list (control points and arc radii included). */
export function bbox(list) {
  let x0 = Infinity, y0 = Infinity, x1 = -Infinity, y1 = -Infinity;
  const add = (x, y, r = 0) => {
    x0 = Math.min(x0, x - r); y0 = Math.min(y0, y - r);
    x1 = Math.max(x1, x + r); y1 = Math.max(y1, y + r);
  };
  for (const d of list) {
    const toks = d.match(/[A-Za-z]|-?\d*\.?\d+(?:e-?\d+)?/g) || [];
    let cmd = '';
    let nums = [];
    let cur = [0, 0];
    const flush = () => {
      if (cmd === 'A') {
        for (let i = 0; i + 6 < nums.length + 1; i += 7) {
          const r = Math.max(nums[i], nums[i + 1]);
          add(nums[i + 5], nums[i + 6], r);
          add(cur[0], cur[1], r);
          cur = [nums[i + 5], nums[i + 6]];
        }
      } else if (cmd === 'H') nums.forEach((x) => { add(x, cur[1]); cur = [x, cur[1]]; });
      else if (cmd === 'V') nums.forEach((y) => { add(cur[0], y); cur = [cur[0], y]; });
      else for (let i = 0; i + 1 < nums.length; i += 2) { add(nums[i], nums[i + 1]); cur = [nums[i], nums[i + 1]]; }
      nums = [];
    };
    for (const t of toks) {
      if (/[A-Za-z]/.test(t)) { flush(); cmd = t; } else nums.push(parseFloat(t));
    }
    flush();
  }
  if (x0 === Infinity) return null;
  return { x: x0, y: y0, w: x1 - x0, h: y1 - y0 };
}

function region(g, grow) {
  const b = bbox([...g.shapes, ...(g.details || [])]);
  if (!b) return { x: 0, y: T, w: W, h: H };
  const m = grow + 6;
  return { x: Math.floor(b.x - m), y: Math.floor(b.y - m), w: Math.ceil(b.w + 2 * m), h: Math.ceil(b.h + 2 * m) };
}
const regionAttrs = (r) => `x="${r.x}" y="${r.y}" width="${r.w}" height="${r.h}"`;

const colour = (g, key, fallback = '#fff') => (g.col && g.col[key]) || fallback;

/**
 * Layers of a stack. Every group may carry colours in g.col = {base, shade, line, hi}; parts tinted
 * at run time leave them out and come out white.
 * g.shade: [dx, dy] offset of the copy cut from the part (light from the top left), or null.
 * g.shadeShapes: extra shade areas, clipped to the group.
 * g.details: open strokes inside the group (clipped to it); g.detailWidth overrides DETAIL.
 * g.hi: highlight shapes (clipped to the group). g.noLine: draw no contour for this group.
 * g.lineWidth overrides LINE.
 */
export function layers(groups) {
  let base = '';
  let shade = '';
  let line = '';
  let hi = '';
  groups.forEach((g0, i) => {
    const g = { ...g0 };
    const fr = rule(g);
    const shapes = (list, attrs) => shapesOf(list, attrs + fr);
    const clipId = uid('c');
    // masks are as big as their region, so keep the region to the group's own box
    const rg = region(g, Math.max(g.lineWidth ?? LINE, g.detailWidth ?? DETAIL) * 2 + (g.shade ? Math.abs(g.shade[0]) + Math.abs(g.shade[1]) : 0));
    const RA = regionAttrs(rg);
    const clip = `<clipPath id="${clipId}">${shapes(g.shapes, '')}</clipPath>`;
    const aboveBlack = above(groups, i, 'fill="#000"');
    base += shapes(g.shapes, `fill="${colour(g, 'base')}"`);

    if (g.shade || g.shadeShapes) {
      const m = uid('m');
      let inner = '';
      if (g.shade) {
        inner += shapes(g.shapes, 'fill="#fff"');
        inner += `<g transform="translate(${g.shade[0]} ${g.shade[1]})">${shapes(g.shapes, 'fill="#000"')}</g>`;
      }
      if (g.shadeShapes) inner += `<g clip-path="url(#${clipId})">${shapes(g.shadeShapes, 'fill="#fff"')}</g>`;
      shade += `<defs>${clip}<mask id="${m}" maskUnits="userSpaceOnUse" ${RA}>${inner}${aboveBlack}</mask></defs>`;
      shade += `<g clip-path="url(#${clipId})"><rect ${RA} fill="${colour(g, 'shade')}" mask="url(#${m})"/></g>`;
    } else {
      shade += `<defs>${clip}</defs>`;
    }

    const lw = g.lineWidth ?? LINE;
    if (!g.noLine) {
      const m = uid('m');
      line += `<defs><mask id="${m}" maskUnits="userSpaceOnUse" ${RA}>`;
      line += shapes(g.shapes, `fill="#fff" stroke="#fff" stroke-width="${lw * 2}" stroke-linejoin="round"`);
      line += shapes(g.shapes, 'fill="#000"');
      line += aboveBlack;
      line += `</mask></defs><rect ${RA} fill="${colour(g, 'line')}" mask="url(#${m})"/>`;
    }
    if (g.details && g.details.length) {
      const m = uid('m');
      const dw = g.detailWidth ?? DETAIL;
      line += `<defs><mask id="${m}" maskUnits="userSpaceOnUse" ${RA}>`;
      line += `<g clip-path="url(#${clipId})">${paths(g.details, `fill="none" stroke="#fff" stroke-width="${dw}" stroke-linecap="round" stroke-linejoin="round"`)}</g>`;
      line += aboveBlack;
      line += `</mask></defs><rect ${RA} fill="${colour(g, 'line')}" mask="url(#${m})"/>`;
    }
    if (g.hi && g.hi.length) {
      const m = uid('m');
      hi += `<defs><mask id="${m}" maskUnits="userSpaceOnUse" ${RA}>`;
      hi += `<g clip-path="url(#${clipId})">${shapes(g.hi, 'fill="#fff"')}</g>${aboveBlack}</mask></defs>`;
      hi += `<rect ${RA} fill="${colour(g, 'hi', '#fff')}" mask="url(#${m})"/>`;
    }
  });
  return { base, shade, line, hi };
}

/** One full-colour sprite from a coloured stack (clothes and accessories are not tinted). */
export function flat(groups) {
  const l = layers(groups);
  return l.base + l.shade + l.line + l.hi;
}

// ---- path helpers ----------------------------------------------------------------------------

export const f = (n) => (Math.round(n * 10) / 10).toString();

export function ellipse(cx, cy, rx, ry) {
  return `M${f(cx - rx)} ${f(cy)}A${f(rx)} ${f(ry)} 0 1 0 ${f(cx + rx)} ${f(cy)}A${f(rx)} ${f(ry)} 0 1 0 ${f(cx - rx)} ${f(cy)}Z`;
}
export const circle = (cx, cy, r) => ellipse(cx, cy, r, r);

export function rrect(x, y, w, h, r) {
  r = Math.min(r, w / 2, h / 2);
  return `M${f(x + r)} ${f(y)}H${f(x + w - r)}A${f(r)} ${f(r)} 0 0 1 ${f(x + w)} ${f(y + r)}V${f(y + h - r)}A${f(r)} ${f(r)} 0 0 1 ${f(x + w - r)} ${f(y + h)}H${f(x + r)}A${f(r)} ${f(r)} 0 0 1 ${f(x)} ${f(y + h - r)}V${f(y + r)}A${f(r)} ${f(r)} 0 0 1 ${f(x + r)} ${f(y)}Z`;
}

/** Mirror a path given as absolute commands (M L C Q S T H V A Z, uppercase only) about x = cx. */
export function mirror(d, cx = CANVAS.cx) {
  const toks = d.match(/[A-Za-z]|-?\d*\.?\d+(?:e-?\d+)?/g);
  let out = '';
  let cmd = '';
  let idx = 0; // index of the number within the current command's parameter set
  for (const t of toks) {
    if (/[A-Za-z]/.test(t)) {
      if (t !== t.toUpperCase()) throw new Error(`mirror: relative command ${t} in ${d}`);
      cmd = t;
      idx = 0;
      out += t;
      continue;
    }
    let v = parseFloat(t);
    if (cmd === 'H') v = 2 * cx - v;
    else if (cmd === 'A') {
      const k = idx % 7;
      if (k === 5) v = 2 * cx - v;
      if (k === 2) v = -v;
      if (k === 4) v = v ? 0 : 1; // sweep flag flips with the mirror
    } else if (cmd !== 'V') {
      if (idx % 2 === 0) v = 2 * cx - v;
    }
    idx++;
    out += `${f(v)} `;
  }
  return out.trim();
}

/** A shape and its mirror image, as two shapes. */
export const pair = (d, cx) => [d, mirror(d, cx)];

/** Parse "x,y x,y ..." into a smooth closed path through the points (Catmull-Rom). */
export function blob(points, closed = true, tension = 1) {
  const p = points;
  const n = p.length;
  const get = (i) => (closed ? p[(i + n) % n] : p[Math.max(0, Math.min(n - 1, i))]);
  let d = `M${f(p[0][0])} ${f(p[0][1])}`;
  const last = closed ? n : n - 1;
  for (let i = 0; i < last; i++) {
    const p0 = get(i - 1);
    const p1 = get(i);
    const p2 = get(i + 1);
    const p3 = get(i + 2);
    // a third element marks a corner: its tangent is zero, so the outline comes to a point there
    const t1 = p1[2] ? 0 : tension;
    const t2 = p2[2] ? 0 : tension;
    const c1 = [p1[0] + ((p2[0] - p0[0]) / 6) * t1, p1[1] + ((p2[1] - p0[1]) / 6) * t1];
    const c2 = [p2[0] - ((p3[0] - p1[0]) / 6) * t2, p2[1] - ((p3[1] - p1[1]) / 6) * t2];
    d += `C${f(c1[0])} ${f(c1[1])} ${f(c2[0])} ${f(c2[1])} ${f(p2[0])} ${f(p2[1])}`;
  }
  return closed ? d + 'Z' : d;
}

export const mirrorPts = (pts, cx = CANVAS.cx) => pts.map(([x, y, c]) => [2 * cx - x, y, c]);

/** A symmetric closed blob from its right half given top to bottom (x >= cx). */
export function symBlob(rightHalf, cx = CANVAS.cx) {
  const left = mirrorPts(rightHalf, cx)
    .reverse()
    .filter(([x]) => Math.abs(x - cx) > 0.01);
  return blob([...rightHalf, ...left]);
}

/** A line as a path. */
export const poly = (pts, closed = false) =>
  'M' + pts.map(([x, y]) => `${f(x)} ${f(y)}`).join('L') + (closed ? 'Z' : '');

export function star(cx, cy, r1, r2, n = 5, rot = -90) {
  const pts = [];
  for (let i = 0; i < n * 2; i++) {
    const r = i % 2 ? r2 : r1;
    const a = ((rot + (i * 180) / n) * Math.PI) / 180;
    pts.push([cx + r * Math.cos(a), cy + r * Math.sin(a)]);
  }
  return poly(pts, true);
}

export function heart(cx, cy, s) {
  return `M${f(cx)} ${f(cy + s * 0.9)}C${f(cx - s * 1.4)} ${f(cy + s * 0.05)} ${f(cx - s * 0.9)} ${f(cy - s * 0.95)} ${f(cx)} ${f(cy - s * 0.35)}C${f(cx + s * 0.9)} ${f(cy - s * 0.95)} ${f(cx + s * 1.4)} ${f(cy + s * 0.05)} ${f(cx)} ${f(cy + s * 0.9)}Z`;
}

/** Multiply a fragment by a colour, as the rig tints a sprite (used for previews and buttons). */
export function tint(fragment, hex) {
  if (!hex || /^#?f{6}(ff)?$/i.test(hex)) return fragment;
  const h = hex.replace('#', '');
  const c = [0, 2, 4].map((i) => parseInt(h.slice(i, i + 2), 16) / 255);
  const a = h.length >= 8 ? parseInt(h.slice(6, 8), 16) / 255 : 1;
  const id = uid('t');
  return `<defs><filter id="${id}" x="0" y="${T}" width="${W}" height="${H}" filterUnits="userSpaceOnUse" color-interpolation-filters="sRGB"><feColorMatrix type="matrix" values="${c[0]} 0 0 0 0 0 ${c[1]} 0 0 0 0 0 ${c[2]} 0 0 0 0 0 ${a} 0"/></filter></defs><g filter="url(#${id})">${fragment}</g>`;
}

/** A tapered capsule between two points (limbs, straps, tails). */
export function capsule(x1, y1, x2, y2, r1, r2 = r1) {
  const a = Math.atan2(y2 - y1, x2 - x1);
  const nx = -Math.sin(a);
  const ny = Math.cos(a);
  return `M${f(x1 + nx * r1)} ${f(y1 + ny * r1)}L${f(x2 + nx * r2)} ${f(y2 + ny * r2)}A${f(r2)} ${f(r2)} 0 0 0 ${f(x2 - nx * r2)} ${f(y2 - ny * r2)}L${f(x1 - nx * r1)} ${f(y1 - ny * r1)}A${f(r1)} ${f(r1)} 0 0 0 ${f(x1 + nx * r1)} ${f(y1 + ny * r1)}Z`;
}
