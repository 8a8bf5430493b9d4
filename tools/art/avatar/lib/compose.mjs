// Pixel work shared by the picker buttons and the contact sheets: tint by multiplication (as the
// rig does), alpha compositing with optional mirroring, and area-averaged downscaling.

import { createImage } from '../../../cook/lib/index.mjs';

export function parseColour(hex) {
  const h = hex.replace('#', '');
  const v = [0, 2, 4, 6].map((i) => (i < h.length ? parseInt(h.slice(i, i + 2), 16) : 255));
  return v.map((x) => x / 255);
}

/** Draws src over dst with its top-left at (dx, dy), multiplied by tint, optionally mirrored. */
export function drawOver(dst, src, dx, dy, tintHex = null, mirrored = false) {
  const t = tintHex ? parseColour(tintHex) : [1, 1, 1, 1];
  const W = dst.width;
  for (let y = 0; y < src.height; y++) {
    const ty = dy + y;
    if (ty < 0 || ty >= dst.height) continue;
    for (let x = 0; x < src.width; x++) {
      const tx = dx + x;
      if (tx < 0 || tx >= W) continue;
      const sx = mirrored ? src.width - 1 - x : x;
      const si = (y * src.width + sx) * 4;
      const sa = (src.data[si + 3] / 255) * t[3];
      if (sa <= 0) continue;
      const di = (ty * W + tx) * 4;
      const da = dst.data[di + 3] / 255;
      if (da === 0 || sa >= 1) {
        // nothing below, or fully covered: no blending needed
        dst.data[di] = src.data[si] * t[0] + 0.5;
        dst.data[di + 1] = src.data[si + 1] * t[1] + 0.5;
        dst.data[di + 2] = src.data[si + 2] * t[2] + 0.5;
        dst.data[di + 3] = da === 0 ? sa * 255 + 0.5 : 255;
        continue;
      }
      const oa = sa + da * (1 - sa);
      for (let c = 0; c < 3; c++) {
        const s = src.data[si + c] * t[c];
        dst.data[di + c] = (s * sa + dst.data[di + c] * da * (1 - sa)) / oa + 0.5;
      }
      dst.data[di + 3] = oa * 255 + 0.5;
    }
  }
}

/** Area-averaged scaling (premultiplied, so transparent edges do not darken). */
export function scaleTo(src, w, h) {
  const out = createImage(w, h);
  const fx = src.width / w;
  const fy = src.height / h;
  for (let y = 0; y < h; y++) {
    const y0 = y * fy;
    const y1 = y0 + fy;
    for (let x = 0; x < w; x++) {
      const x0 = x * fx;
      const x1 = x0 + fx;
      let r = 0, g = 0, b = 0, a = 0, n = 0;
      for (let sy = Math.floor(y0); sy < Math.ceil(y1); sy++) {
        if (sy < 0 || sy >= src.height) continue;
        const wy = Math.min(y1, sy + 1) - Math.max(y0, sy);
        for (let sx = Math.floor(x0); sx < Math.ceil(x1); sx++) {
          if (sx < 0 || sx >= src.width) continue;
          const wgt = wy * (Math.min(x1, sx + 1) - Math.max(x0, sx));
          const i = (sy * src.width + sx) * 4;
          const al = src.data[i + 3] * wgt;
          r += src.data[i] * al;
          g += src.data[i + 1] * al;
          b += src.data[i + 2] * al;
          a += al;
          n += wgt;
        }
      }
      const o = (y * w + x) * 4;
      if (a > 0) {
        out.data[o] = Math.round(r / a);
        out.data[o + 1] = Math.round(g / a);
        out.data[o + 2] = Math.round(b / a);
        out.data[o + 3] = Math.round(a / n);
      }
    }
  }
  return out;
}

export function fill(img, hex) {
  const c = parseColour(hex).map((v) => Math.round(v * 255));
  for (let i = 0; i < img.data.length; i += 4) img.data.set(c, i);
}

/** Bounds of the pixels with any alpha: rows are searched from both ends, columns only between. */
export function contentBounds(img) {
  const { width: w, height: h, data } = img;
  const rowHas = (y) => {
    for (let i = y * w * 4 + 3, e = i + w * 4; i < e; i += 4) if (data[i]) return true;
    return false;
  };
  let top = 0;
  while (top < h && !rowHas(top)) top++;
  if (top === h) return null;
  let bottom = h - 1;
  while (!rowHas(bottom)) bottom--;
  let left = w;
  let right = -1;
  for (let y = top; y <= bottom; y++) {
    const r = y * w * 4 + 3;
    for (let x = 0; x < left; x++) if (data[r + x * 4]) { left = x; break; }
    for (let x = w - 1; x > right; x--) if (data[r + x * 4]) { right = x; break; }
  }
  return { x: left, y: top, w: right - left + 1, h: bottom - top + 1 };
}

/** Downscale by a whole factor (premultiplied box filter). */
export function shrink(src, k) {
  const w = Math.floor(src.width / k);
  const h = Math.floor(src.height / k);
  const out = createImage(w, h);
  const sd = src.data;
  const od = out.data;
  const n = k * k;
  for (let y = 0; y < h; y++) {
    for (let x = 0; x < w; x++) {
      let r = 0, g = 0, b = 0, a = 0;
      for (let dy = 0; dy < k; dy++) {
        let i = ((y * k + dy) * src.width + x * k) * 4;
        for (let dx = 0; dx < k; dx++, i += 4) {
          const al = sd[i + 3];
          if (!al) continue;
          r += sd[i] * al;
          g += sd[i + 1] * al;
          b += sd[i + 2] * al;
          a += al;
        }
      }
      if (a) {
        const o = (y * w + x) * 4;
        od[o] = Math.round(r / a);
        od[o + 1] = Math.round(g / a);
        od[o + 2] = Math.round(b / a);
        od[o + 3] = Math.round(a / n);
      }
    }
  }
  return out;
}
