// Facial features: eyebrows (A), eyes (B), mouth (C), face details (D) and face adornments (E).
// Eyes and make-up are drawn white and tinted by the rig; brows, mouths and adornments are
// coloured art. Face details are translucent so they read on every skin tone.

import { layers, flat, ellipse, circle, pair, mirror, blob, star, heart, poly, f, DETAIL } from '../lib/svg.mjs';
import { P, CANVAS } from '../lib/doll.mjs';

const cx = CANVAS.cx;
const LASH = '#2b1d1f';

// ---- eyebrows ----------------------------------------------------------------------------------
export function eyebrow(e) {
  const x = cx + P.eyeDX;
  const y = P.browY + (e.dy || 0);
  const w = e.w || 34;
  const t = e.thick || 9;
  const tilt = e.tilt || 0; // positive raises the outer end
  const arch = e.arch ?? 8;
  const x0 = x - w;
  const x1 = x + w;
  const y0 = y + tilt;
  const y1 = y - tilt;
  let d;
  if (e.style === 'dot') {
    d = ellipse(x, y, 16, 10);
  } else {
    // a tapered brow: thick at the inner end, thin at the outer
    d = `M${f(x0)} ${f(y0 + t / 2)}Q${f(x)} ${f(y - arch + t / 2)} ${f(x1)} ${f(y1 + t * 0.15)}Q${f(x1 + 2)} ${f(y1 - t * 0.3)} ${f(x1 - 4)} ${f(y1 - t * 0.35)}Q${f(x)} ${f(y - arch - t * 0.7)} ${f(x0)} ${f(y0 - t / 2)}Q${f(x0 - t * 0.6)} ${f(y0)} ${f(x0)} ${f(y0 + t / 2)}Z`;
  }
  // right brow: its inner end is toward the middle, so draw it mirrored about the eye centre
  const right = mirror(d, x);
  const left = mirror(right, cx);
  const col = { base: e.color || '#4a3326', line: e.color || '#4a3326' };
  return { '': flat([{ shapes: [right, left], col, noLine: true }]) };
}

// ---- eyes --------------------------------------------------------------------------------------
function eyeOpening(e, x, y) {
  const w = e.w || 44;
  const h = e.h || 50;
  const lift = e.lift || 0; // outer corner up (cat) or down (droopy)
  const flatTop = e.flatTop || 0; // sleepy lid
  // right eye: outer corner at +x
  return blob([
    [x - w, y + 6 - lift * 0.3],
    [x - w * 0.55, y - h + 10 + flatTop],
    [x + w * 0.2, y - h + flatTop],
    [x + w, y - h * 0.35 - lift],
    [x + w * 0.9, y + h * 0.45],
    [x + w * 0.2, y + h * 0.98],
    [x - w * 0.62, y + h * 0.8],
  ]);
}

function eyeLayers(e, x, y, closed) {
  const out = { main: '', B: '', S: '', T: '', K: '', M: '' };
  if (closed) {
    const w = (e.w || 44) * 0.9;
    const d = `M${f(x - w)} ${f(y + 4)}Q${f(x)} ${f(y - 34)} ${f(x + w)} ${f(y + 4)}`;
    out.main = `<path d="${d}" fill="none" stroke="${LASH}" stroke-width="10" stroke-linecap="round"/>`;
    out.M = `<path d="${d}" fill="none" stroke="#fff" stroke-width="26" stroke-linecap="round" opacity="0.75" transform="translate(0 -10)"/>`;
    return out;
  }
  const open = eyeOpening(e, x, y);
  const w = e.w || 44;
  const h = e.h || 50;
  const irx = e.irisRx || w * 0.72;
  const iry = e.irisRy || h * 0.86;
  const ix = x + (e.look || 0);
  const iy = y + 8;
  const clipId = `eo${Math.round(x)}${Math.round(y)}${e.code}`;
  const clip = `<defs><clipPath id="${clipId}"><path d="${open}"/></clipPath></defs>`;
  const C = (s) => `${clip}<g clip-path="url(#${clipId})">${s}</g>`;
  let irisD;
  if (e.iris === 'heart') irisD = heart(ix, iy + 2, irx * 1.05);
  else if (e.iris === 'star') irisD = star(ix, iy, irx * 1.25, irx * 0.62);
  else irisD = ellipse(ix, iy, irx, iry);
  out.B = C(`<path d="${irisD}" fill="#fff"/>`);
  // upper shade band of the iris
  out.S = C(`<clipPath id="${clipId}i"><path d="${irisD}"/></clipPath><g clip-path="url(#${clipId}i)"><path d="${ellipse(ix, iy - iry * 0.95, irx * 1.5, iry * 0.85)}" fill="#fff"/></g>`);
  let pupil;
  if (e.pupil === 'slit') pupil = ellipse(ix, iy, irx * 0.22, iry * 0.75);
  else if (e.pupil === 'none') pupil = '';
  else pupil = ellipse(ix, iy + 2, irx * 0.48, iry * 0.5);
  out.T = C(
    (pupil ? `<path d="${pupil}" fill="#fff"/>` : '') +
      `<path d="${irisD}" fill="none" stroke="#fff" stroke-width="${DETAIL}"/>`,
  );
  const hiBig = ellipse(ix - irx * 0.32, iy - iry * 0.38, irx * 0.34, iry * 0.28);
  const hiSmall = circle(ix + irx * 0.36, iy + iry * 0.4, irx * 0.15);
  let sparkle = '';
  if (e.sparkle) sparkle = `<path d="${star(ix + irx * 0.3, iy - iry * 0.5, irx * 0.28, irx * 0.08, 4)}" fill="#fff"/>`;
  out.K = C(`<path d="${hiBig}" fill="#fff"/><path d="${hiSmall}" fill="#fff"/>${sparkle}`);

  // white of the eye, then the lids and lashes on top of it
  let main = `<path d="${open}" fill="#fff"/>`;
  main += `<path d="${open}" fill="none" stroke="${LASH}" stroke-width="4"/>`;
  // upper lid: thick line along the top of the opening
  const lidW = e.lid || 11;
  const ul = [
    [x - w - 4, y + 4 - (e.lift || 0) * 0.3],
    [x - w * 0.55, y - h + 10 + (e.flatTop || 0)],
    [x + w * 0.2, y - h + (e.flatTop || 0)],
    [x + w + 2, y - h * 0.35 - (e.lift || 0)],
  ];
  main += `<path d="${blob(ul, false)}" fill="none" stroke="${LASH}" stroke-width="${lidW}" stroke-linecap="round" stroke-linejoin="round"/>`;
  const lashes = e.lashes ?? 2;
  for (let i = 0; i < lashes; i++) {
    const bx = x + w * (0.6 + i * 0.28);
    const by = y - h * (0.55 - i * 0.24) - (e.lift || 0) * 0.8;
    main += `<path d="M${f(bx)} ${f(by)}Q${f(bx + 14)} ${f(by - 6)} ${f(bx + 22)} ${f(by - 18)}" fill="none" stroke="${LASH}" stroke-width="7" stroke-linecap="round"/>`;
  }
  if (e.lower !== false) {
    main += `<path d="M${f(x - w * 0.2)} ${f(y + h * 0.99)}Q${f(x + w * 0.5)} ${f(y + h * 0.9)} ${f(x + w * 0.8)} ${f(y + h * 0.55)}" fill="none" stroke="${LASH}" stroke-width="4.5" stroke-linecap="round"/>`;
  }
  if (e.flatTop) {
    // heavy sleepy lid
    main += C(`<rect x="${x - w - 6}" y="${y - h - 20}" width="${2 * w + 12}" height="${e.flatTop + 18}" fill="${LASH}" opacity="0.18"/>`);
  }
  out.main = main;
  // eye make-up: a soft shadow above the upper lid (drawn below the lid line)
  const shadow = blob([
    [x - w - 6, y - 2],
    [x - w * 0.6, y - h - 4 + (e.flatTop || 0)],
    [x + w * 0.2, y - h - 18 + (e.flatTop || 0)],
    [x + w + 16, y - h * 0.45 - (e.lift || 0) - 8],
    [x + w * 0.6, y - h * 0.5],
    [x - w * 0.3, y - h * 0.6],
  ]);
  out.M = `<path d="${shadow}" fill="#fff" opacity="0.8"/>`;
  return out;
}

export function eyes(e) {
  const xr = cx + P.eyeDX + (e.spread || 0);
  const y = P.eyeY + (e.dy || 0);
  const right = eyeLayers(e, xr, y, e.wink);
  const leftRaw = eyeLayers({ ...e, code: e.code + 'l' }, xr, y, false);
  // the left eye is the right one mirrored about the middle
  const mir = (s) => (s ? `<g transform="matrix(-1 0 0 1 ${2 * cx} 0)">${s}</g>` : '');
  const res = {
    '': right.main + mir(leftRaw.main),
    B: right.B + mir(leftRaw.B),
    S: right.S + mir(leftRaw.S),
    T: right.T + mir(leftRaw.T),
    K: right.K + mir(leftRaw.K),
  };
  if (e.makeup !== false) res.M = right.M + mir(leftRaw.M);
  return res;
}

// ---- mouth -------------------------------------------------------------------------------------
const MLINE = '#5a2420';
const MOUTH_IN = '#a8323c';
const TONGUE = '#f0787e';
export function mouth(e) {
  const y = P.mouthY + (e.dy || 0);
  const s = e.size || 1;
  let art = '';
  let lips = '';
  const stroke = (d, w = 6, c = MLINE) =>
    `<path d="${d}" fill="none" stroke="${c}" stroke-width="${w}" stroke-linecap="round" stroke-linejoin="round"/>`;
  const openShape = (d, tongue = true, teeth = false) => {
    const id = `mo${e.code}`;
    let s2 = `<defs><clipPath id="${id}"><path d="${d}"/></clipPath></defs><path d="${d}" fill="${MOUTH_IN}"/>`;
    if (tongue) s2 += `<g clip-path="url(#${id})"><path d="${ellipse(cx, y + 26 * s, 24 * s, 16 * s)}" fill="${TONGUE}"/></g>`;
    if (teeth) s2 += `<g clip-path="url(#${id})"><rect x="${cx - 60}" y="${y - 30}" width="120" height="${(teeth === true ? 14 : teeth) + 30}" fill="#fff"/></g>`;
    s2 += `<path d="${d}" fill="none" stroke="${MLINE}" stroke-width="6" stroke-linejoin="round"/>`;
    return s2;
  };
  const W = 26 * s;
  switch (e.style) {
    case 'open': {
      const d = `M${f(cx - W)} ${f(y - 6)}Q${f(cx)} ${f(y)} ${f(cx + W)} ${f(y - 6)}Q${f(cx + W * 0.7)} ${f(y + 34 * s)} ${f(cx)} ${f(y + 36 * s)}Q${f(cx - W * 0.7)} ${f(y + 34 * s)} ${f(cx - W)} ${f(y - 6)}Z`;
      art = openShape(d, true, e.teeth);
      lips = ellipse(cx, y + 14 * s, W * 1.35, 26 * s);
      break;
    }
    case 'laugh': {
      const d = `M${f(cx - W * 1.3)} ${f(y - 8)}Q${f(cx)} ${f(y + 4)} ${f(cx + W * 1.3)} ${f(y - 8)}Q${f(cx + W)} ${f(y + 46 * s)} ${f(cx)} ${f(y + 46 * s)}Q${f(cx - W)} ${f(y + 46 * s)} ${f(cx - W * 1.3)} ${f(y - 8)}Z`;
      art = openShape(d, true, 12);
      lips = ellipse(cx, y + 18 * s, W * 1.6, 32 * s);
      break;
    }
    case 'smile':
      art = stroke(`M${f(cx - W)} ${f(y)}Q${f(cx)} ${f(y + 24 * s)} ${f(cx + W)} ${f(y)}`);
      lips = ellipse(cx, y + 8, W * 1.2, 14 * s);
      break;
    case 'small':
      art = stroke(`M${f(cx - 12)} ${f(y + 2)}Q${f(cx)} ${f(y + 12)} ${f(cx + 12)} ${f(y + 2)}`);
      lips = ellipse(cx, y + 6, 20, 11);
      break;
    case 'cat':
      art = stroke(`M${f(cx - 26)} ${f(y)}Q${f(cx - 13)} ${f(y + 16)} ${f(cx)} ${f(y + 2)}Q${f(cx + 13)} ${f(y + 16)} ${f(cx + 26)} ${f(y)}`);
      lips = ellipse(cx, y + 7, 32, 13);
      break;
    case 'o': {
      art = openShape(ellipse(cx, y + 10, 14 * s, 18 * s), false);
      lips = ellipse(cx, y + 10, 24 * s, 28 * s);
      break;
    }
    case 'tongue': {
      art = stroke(`M${f(cx - W)} ${f(y)}Q${f(cx)} ${f(y + 18)} ${f(cx + W)} ${f(y)}`);
      const t = `M${f(cx - 8)} ${f(y + 8)}Q${f(cx - 12)} ${f(y + 36)} ${f(cx + 4)} ${f(y + 36)}Q${f(cx + 18)} ${f(y + 34)} ${f(cx + 14)} ${f(y + 8)}Z`;
      art = `<path d="${t}" fill="${TONGUE}" stroke="${MLINE}" stroke-width="5" stroke-linejoin="round"/>` + art;
      art += stroke(`M${f(cx + 3)} ${f(y + 14)}V${f(y + 26)}`, 3.5, '#c44a55');
      lips = ellipse(cx, y + 6, W * 1.2, 13);
      break;
    }
    case 'grin': {
      const d = `M${f(cx - W * 1.2)} ${f(y - 2)}Q${f(cx)} ${f(y + 6)} ${f(cx + W * 1.2)} ${f(y - 2)}Q${f(cx + W)} ${f(y + 28)} ${f(cx)} ${f(y + 28)}Q${f(cx - W)} ${f(y + 28)} ${f(cx - W * 1.2)} ${f(y - 2)}Z`;
      art = openShape(d, false, 40);
      art += stroke(`M${f(cx - W * 1.1)} ${f(y + 12)}Q${f(cx)} ${f(y + 18)} ${f(cx + W * 1.1)} ${f(y + 12)}`, 3.5);
      lips = ellipse(cx, y + 12, W * 1.5, 24);
      break;
    }
    case 'fang': {
      const d = `M${f(cx - W)} ${f(y - 4)}Q${f(cx)} ${f(y + 2)} ${f(cx + W)} ${f(y - 4)}Q${f(cx + W * 0.6)} ${f(y + 28)} ${f(cx)} ${f(y + 28)}Q${f(cx - W * 0.6)} ${f(y + 28)} ${f(cx - W)} ${f(y - 4)}Z`;
      art = openShape(d, true);
      art += `<path d="M${f(cx + 6)} ${f(y - 1)}L${f(cx + 18)} ${f(y - 2)}L${f(cx + 12)} ${f(y + 12)}Z" fill="#fff" stroke="${MLINE}" stroke-width="3" stroke-linejoin="round"/>`;
      lips = ellipse(cx, y + 10, W * 1.3, 22);
      break;
    }
    case 'smirk':
      art = stroke(`M${f(cx - 22)} ${f(y + 8)}Q${f(cx + 6)} ${f(y + 16)} ${f(cx + 26)} ${f(y - 2)}`);
      lips = ellipse(cx + 2, y + 8, 34, 13);
      break;
    case 'pout':
      art = `<path d="${ellipse(cx, y + 8, 14, 9)}" fill="${TONGUE}" stroke="${MLINE}" stroke-width="5"/>` + stroke(`M${f(cx - 9)} ${f(y + 8)}H${f(cx + 9)}`, 3.5);
      lips = ellipse(cx, y + 8, 22, 16);
      break;
    case 'wavy':
      art = stroke(`M${f(cx - 26)} ${f(y + 6)}Q${f(cx - 17)} ${f(y - 4)} ${f(cx - 9)} ${f(y + 6)}Q${f(cx)} ${f(y + 14)} ${f(cx + 9)} ${f(y + 6)}Q${f(cx + 17)} ${f(y - 4)} ${f(cx + 26)} ${f(y + 6)}`);
      lips = ellipse(cx, y + 6, 34, 13);
      break;
    case 'gap': {
      const d = `M${f(cx - W)} ${f(y - 4)}Q${f(cx)} ${f(y + 2)} ${f(cx + W)} ${f(y - 4)}Q${f(cx + W * 0.7)} ${f(y + 30)} ${f(cx)} ${f(y + 30)}Q${f(cx - W * 0.7)} ${f(y + 30)} ${f(cx - W)} ${f(y - 4)}Z`;
      const id = `mg${e.code}`;
      art = `<defs><clipPath id="${id}"><path d="${d}"/></clipPath></defs><path d="${d}" fill="${MOUTH_IN}"/>`;
      art += `<g clip-path="url(#${id})"><rect x="${cx - 40}" y="${y - 20}" width="37" height="32" fill="#fff"/><rect x="${cx + 3}" y="${y - 20}" width="37" height="32" fill="#fff"/><path d="${ellipse(cx, y + 28, 20, 12)}" fill="${TONGUE}"/></g>`;
      art += `<path d="${d}" fill="none" stroke="${MLINE}" stroke-width="6" stroke-linejoin="round"/>`;
      lips = ellipse(cx, y + 11, W * 1.35, 24);
      break;
    }
    default:
      throw new Error(`mouth style ${e.style}`);
  }
  const res = { '': art };
  if (e.lips) {
    // lip colour sits around the mouth line; the line stays on top because the mouth art is
    // drawn again over the lip layer by the layer above it
    const id = `ml${e.code}`;
    res.M = `<defs><radialGradient id="${id}"><stop offset="0.55" stop-color="#fff" stop-opacity="0.85"/><stop offset="1" stop-color="#fff" stop-opacity="0"/></radialGradient></defs><path d="${lips}" fill="url(#${id})"/>`;
  }
  return res;
}

// ---- face details ------------------------------------------------------------------------------
const FACE_LINE = 'rgba(96,40,28,0.62)';
const FACE_FILL = 'rgba(150,70,50,0.20)';
const FACE_SHADE = 'rgba(110,40,30,0.16)';
export function face(e) {
  const y = P.noseY + (e.dy || 0);
  const st = (d, w = DETAIL) =>
    `<path d="${d}" fill="none" stroke="${FACE_LINE}" stroke-width="${w}" stroke-linecap="round" stroke-linejoin="round"/>`;
  let main = '';
  let shade = '';
  let line = '';
  switch (e.nose) {
    case 'dot':
      main = `<path d="${ellipse(cx, y, 7, 5)}" fill="rgba(120,50,35,0.45)"/>`;
      shade = `<path d="${ellipse(cx + 4, y + 5, 12, 6)}" fill="${FACE_SHADE}"/>`;
      line = st(`M${cx - 4} ${y - 3}Q${cx} ${y - 5} ${cx + 4} ${y - 3}`, 2);
      break;
    case 'button':
      main = `<path d="${ellipse(cx, y, 15, 11)}" fill="${FACE_FILL}"/><path d="${ellipse(cx - 5, y - 4, 5, 3.5)}" fill="rgba(255,255,255,0.7)"/>`;
      shade = `<path d="${ellipse(cx + 6, y + 6, 14, 7)}" fill="${FACE_SHADE}"/>`;
      line = st(`M${cx - 12} ${y + 6}Q${cx} ${y + 14} ${cx + 12} ${y + 6}`);
      break;
    case 'hook':
      main = `<path d="M${cx + 2} ${y - 22}Q${cx + 10} ${y - 4} ${cx + 6} ${y + 6}Q${cx - 4} ${y + 8} ${cx - 8} ${y + 4}Z" fill="${FACE_FILL}"/>`;
      shade = `<path d="${ellipse(cx + 8, y + 2, 10, 10)}" fill="${FACE_SHADE}"/>`;
      line = st(`M${cx + 2} ${y - 22}Q${cx + 12} ${y - 2} ${cx + 4} ${y + 6}Q${cx - 2} ${y + 8} ${cx - 8} ${y + 4}`);
      break;
    case 'wide':
      main = `<path d="${ellipse(cx, y + 2, 20, 12)}" fill="${FACE_FILL}"/>`;
      shade = `<path d="${ellipse(cx, y + 8, 22, 7)}" fill="${FACE_SHADE}"/>`;
      line = st(`M${cx - 18} ${y + 2}Q${cx - 20} ${y + 12} ${cx - 8} ${y + 10}`) + st(`M${cx + 18} ${y + 2}Q${cx + 20} ${y + 12} ${cx + 8} ${y + 10}`);
      break;
    case 'tri':
      main = `<path d="M${cx} ${y - 8}L${cx + 10} ${y + 8}L${cx - 10} ${y + 8}Z" fill="rgba(120,50,35,0.30)" stroke="rgba(120,50,35,0.30)" stroke-width="6" stroke-linejoin="round"/>`;
      shade = `<path d="${ellipse(cx + 3, y + 10, 14, 5)}" fill="${FACE_SHADE}"/>`;
      line = st(`M${cx - 10} ${y + 9}L${cx + 10} ${y + 9}`, 3.5);
      break;
    case 'animal':
      main = `<path d="M${cx - 13} ${y - 4}Q${cx} ${y - 10} ${cx + 13} ${y - 4}Q${cx + 6} ${y + 10} ${cx} ${y + 10}Q${cx - 6} ${y + 10} ${cx - 13} ${y - 4}Z" fill="#e8848e" stroke="${FACE_LINE}" stroke-width="4" stroke-linejoin="round"/>`;
      shade = `<path d="${ellipse(cx, y + 12, 18, 5)}" fill="${FACE_SHADE}"/>`;
      line = st(`M${cx} ${y + 10}V${y + 20}`, 4);
      break;
    default:
      main = `<path d="${ellipse(cx, y, 9, 6)}" fill="${FACE_FILL}"/>`;
      shade = `<path d="${ellipse(cx + 5, y + 4, 11, 6)}" fill="${FACE_SHADE}"/>`;
      line = st(`M${cx - 4} ${y + 4}Q${cx + 2} ${y + 8} ${cx + 8} ${y + 2}`, 4);
  }
  // cheek contours and dimples give faces their character
  if (e.dimples) line += pair(`M${cx + 66} ${P.mouthY - 8}Q${cx + 72} ${P.mouthY + 2} ${cx + 66} ${P.mouthY + 10}`).map((d) => st(d, 4)).join('');
  if (e.cheekLines) {
    for (const s of [1, -1]) {
      for (let i = 0; i < 3; i++) {
        const x = cx + s * (P.cheekDX - 14 + i * 14);
        line += st(`M${x} ${P.cheekY + 8}L${x + s * 8} ${P.cheekY - 4}`, 3.5);
      }
    }
  }
  const res = { '': main, S: shade, L: line };
  const cheek = (kind, sx) => {
    const x = cx + sx * P.cheekDX;
    const yy = P.cheekY + (e.blushDy || 0);
    if (kind === 'heart') return heart(x, yy, 16);
    if (kind === 'star') return star(x, yy, 19, 9);
    return ellipse(x, yy, kind === 'wide' ? 36 : 28, kind === 'wide' ? 15 : 17);
  };
  if (e.blush) {
    const g = `bl${e.code}`;
    const soft = e.blush === 'soft' || e.blush === 'wide';
    res.M =
      `<defs><radialGradient id="${g}"><stop offset="0.35" stop-color="#fff" stop-opacity="0.85"/><stop offset="1" stop-color="#fff" stop-opacity="0"/></radialGradient></defs>` +
      [1, -1].map((sx) => `<path d="${cheek(e.blush, sx)}" fill="${soft ? `url(#${g})` : '#fff'}" ${soft ? '' : 'opacity="0.8"'}/>`).join('');
    if (e.blushMarks) {
      // the second make-up layer: little shine strokes over the cheeks
      let u = '';
      for (const sx of [1, -1]) {
        const x = cx + sx * P.cheekDX;
        for (let i = -1; i <= 1; i++) {
          u += `<path d="M${x + i * 12 - 4} ${P.cheekY + 6}L${x + i * 12 + 4} ${P.cheekY - 6}" fill="none" stroke="#fff" stroke-width="4" stroke-linecap="round"/>`;
        }
      }
      res.U = u;
    }
  }
  return res;
}

// ---- face adornments ---------------------------------------------------------------------------
export function adornment(e) {
  const LN = '#4a2a2a';
  const g = (shapes, col, extra = {}) => ({ shapes, col: { line: LN, ...col }, ...extra });
  const cxr = cx + P.cheekDX;
  const cy = P.cheekY;
  let groups = [];
  let raw = '';
  switch (e.kind) {
    case 'freckles': {
      // a scatter across the cheeks and the bridge of the nose
      const dots = [];
      for (const sd of [1, -1]) {
        for (const [dx, dy, r] of [[40, -8, 4.5], [58, 2, 5], [76, -10, 4.5], [92, 4, 5], [66, 16, 4], [108, -4, 4], [84, 22, 4]]) {
          dots.push(circle(cx + sd * dx, P.noseY - 6 + dy, r));
        }
      }
      raw = dots.map((d) => `<path d="${d}" fill="#8a4a30" opacity="0.8"/>`).join('');
      break;
    }
    case 'plaster': {
      const d = `M${cxr - 34} ${cy - 10}L${cxr + 18} ${cy - 32}Q${cxr + 32} ${cy - 36} ${cxr + 36} ${cy - 22}Q${cxr + 38} ${cy - 10} ${cxr + 26} ${cy - 4}L${cxr - 26} ${cy + 18}Q${cxr - 40} ${cy + 22} ${cxr - 44} ${cy + 8}Q${cxr - 46} ${cy - 4} ${cxr - 34} ${cy - 10}Z`;
      groups = [g([d], { base: '#f6c98e', shade: '#e0ad6e' }, { shade: [-6, -6], lineWidth: 5, details: [`M${cxr - 12} ${cy - 12}L${cxr + 6} ${cy - 20}L${cxr + 12} ${cy - 6}L${cxr - 6} ${cy + 2}Z`], detailWidth: 3 })];
      break;
    }
    case 'starpaint':
      groups = [g([star(cxr + 10, cy + 8, 24, 11)], { base: e.color || '#ffd84a', shade: '#f0b52a', hi: '#fff' }, { lineWidth: 5, hi: [ellipse(cxr + 4, cy - 2, 6, 4)] })];
      break;
    case 'heartpaint':
      groups = [g(pair(heart(cxr + 4, cy - 8, 16)), { base: e.color || '#ff6b93', shade: '#e2466f', hi: '#fff' }, { lineWidth: 5, hi: pair(ellipse(cxr - 2, cy - 14, 4, 3)) })];
      break;
    case 'whiskers':
      raw = [1, -1]
        .map((s) =>
          [-14, 0, 14]
            .map((dy) => `<path d="M${cx + s * 92} ${cy + dy * 0.6}Q${cx + s * 126} ${cy + dy - 4} ${cx + s * 158} ${cy + dy * 1.4 - 2}" fill="none" stroke="#3a2a2a" stroke-width="5" stroke-linecap="round"/>`)
            .join(''),
        )
        .join('') + `<path d="${ellipse(cx, P.noseY, 12, 8)}" fill="#3a2a2a"/>`;
      break;
    case 'bindi':
      groups = [g([circle(cx, P.browY + 4, 9)], { base: e.color || '#d8283c', shade: '#b01c30', hi: '#fff' }, { lineWidth: 3, hi: [circle(cx - 3, P.browY + 1, 2.5)] })];
      break;
    case 'mole':
      raw = `<path d="${circle(cx + 70, P.mouthY - 14, 4.5)}" fill="#4a2a22"/>`;
      break;
    case 'rainbow': {
      const cols = ['#ff5d5d', '#ffb347', '#ffe35a', '#6fd36f', '#5db8ff', '#a67cf0'];
      raw = cols
        .map((c, i) => `<path d="M${cxr - 34 + i * 6} ${cy + 34}A${38 - i * 6} ${38 - i * 6} 0 0 1 ${cxr + 42 - i * 6} ${cy + 34}" fill="none" stroke="${c}" stroke-width="6.5"/>`)
        .join('');
      break;
    }
    case 'butterfly': {
      const by = cy + 22; // below the eye, on the cheek
      const wingR = blob([[cxr + 2, by - 20], [cxr + 30, by - 40], [cxr + 40, by - 16], [cxr + 26, by - 4], [cxr + 36, by + 14], [cxr + 14, by + 18], [cxr + 2, by]]);
      const wingL = mirror(wingR, cxr + 2);
      groups = [
        g([wingR, wingL], { base: '#c49cff', shade: '#a57ae8', hi: '#fff' }, { shade: [-5, -5], lineWidth: 4, hi: [circle(cxr + 26, by - 22, 5), circle(cxr - 22, by - 22, 5)] }),
        g([ellipse(cxr + 2, by - 2, 4, 18)], { base: '#5a3a6a' }, { lineWidth: 3 }),
      ];
      break;
    }
    case 'sparkles':
      // glitter stickers under one eye
      groups = [
        g([star(cxr + 6, cy + 18, 15, 6, 4), star(cxr - 22, cy + 34, 10, 4, 4), star(cxr + 30, cy + 40, 9, 4, 4)], { base: '#fff3a0', shade: '#f5d050', hi: '#fff' }, { lineWidth: 4 }),
      ];
      break;
    default:
      throw new Error(`adornment ${e.kind}`);
  }
  return { '': raw + (groups.length ? flat(groups) : '') };
}
