// RGBA images with straight (not premultiplied) alpha, rows top first: the in-memory form every
// cooker step passes around, and what the engine expects in its PNGs.
import { PNG } from 'pngjs';

export function createImage(width, height) {
  if (!(width > 0 && height > 0)) throw new Error(`bad image size ${width}x${height}`);
  return { width, height, data: Buffer.alloc(width * height * 4) };
}

// resvg hands back premultiplied colour; the engine's loader wants straight alpha.
export function unpremultiply(data) {
  for (let i = 0; i < data.length; i += 4) {
    const a = data[i + 3];
    if (a === 0) {
      data[i] = data[i + 1] = data[i + 2] = 0;
    } else if (a !== 255) {
      data[i] = Math.min(255, Math.round((data[i] * 255) / a));
      data[i + 1] = Math.min(255, Math.round((data[i + 1] * 255) / a));
      data[i + 2] = Math.min(255, Math.round((data[i + 2] * 255) / a));
    }
  }
  return data;
}

// Smallest rectangle holding every pixel with alpha above `threshold`; null when none.
export function opaqueBounds(img, threshold = 0) {
  const { width: w, height: h, data } = img;
  let minX = w, minY = h, maxX = -1, maxY = -1;
  for (let y = 0; y < h; y++) {
    let row = y * w * 4 + 3;
    for (let x = 0; x < w; x++, row += 4) {
      if (data[row] > threshold) {
        if (x < minX) minX = x;
        if (x > maxX) maxX = x;
        if (y < minY) minY = y;
        if (y > maxY) maxY = y;
      }
    }
  }
  if (maxX < 0) return null;
  return { x: minX, y: minY, w: maxX - minX + 1, h: maxY - minY + 1 };
}

export function crop(img, x, y, w, h) {
  const out = createImage(w, h);
  for (let row = 0; row < h; row++) {
    const src = ((y + row) * img.width + x) * 4;
    img.data.copy(out.data, row * w * 4, src, src + w * 4);
  }
  return out;
}

// Drops fully transparent margins. Returns the trimmed image plus where its top-left sat inside
// the original, which is exactly what an atlas entry records. An empty image keeps one pixel so
// callers never have to special-case it (and the atlas entry still places it correctly).
export function trim(img) {
  const b = opaqueBounds(img);
  if (!b) {
    return { image: crop(img, 0, 0, 1, 1), offsetX: 0, offsetY: 0, width: img.width, height: img.height, empty: true };
  }
  return { image: crop(img, b.x, b.y, b.w, b.h), offsetX: b.x, offsetY: b.y, width: img.width, height: img.height, empty: false };
}

// Copies src into dst at (dx,dy), replacing pixels (no blending): used to place sprites on pages.
export function blit(dst, src, dx, dy) {
  for (let row = 0; row < src.height; row++) {
    const s = row * src.width * 4;
    src.data.copy(dst.data, ((dy + row) * dst.width + dx) * 4, s, s + src.width * 4);
  }
}

// Alpha-composites src over dst at (dx,dy); both straight alpha. For contact sheets and previews.
export function composite(dst, src, dx, dy) {
  for (let y = 0; y < src.height; y++) {
    const ty = dy + y;
    if (ty < 0 || ty >= dst.height) continue;
    for (let x = 0; x < src.width; x++) {
      const tx = dx + x;
      if (tx < 0 || tx >= dst.width) continue;
      const si = (y * src.width + x) * 4, di = (ty * dst.width + tx) * 4;
      const sa = src.data[si + 3] / 255;
      if (sa === 0) continue;
      const da = dst.data[di + 3] / 255;
      const oa = sa + da * (1 - sa);
      for (let c = 0; c < 3; c++) {
        dst.data[di + c] = Math.round((src.data[si + c] * sa + dst.data[di + c] * da * (1 - sa)) / oa);
      }
      dst.data[di + 3] = Math.round(oa * 255);
    }
  }
}

// Repeats a placed sprite's outermost pixels `n` times outwards so bilinear sampling at its edge
// never pulls in a neighbour's colour.
export function extrude(page, x, y, w, h, n) {
  const W = page.width, d = page.data;
  for (let k = 1; k <= n; k++) {
    for (let row = y; row < y + h; row++) {
      if (x - k >= 0) d.copy(d, (row * W + x - k) * 4, (row * W + x) * 4, (row * W + x) * 4 + 4);
      if (x + w - 1 + k < W) d.copy(d, (row * W + x + w - 1 + k) * 4, (row * W + x + w - 1) * 4, (row * W + x + w - 1) * 4 + 4);
    }
  }
  for (let k = 1; k <= n; k++) {
    const x0 = Math.max(0, x - n), x1 = Math.min(W, x + w + n);
    if (y - k >= 0) d.copy(d, ((y - k) * W + x0) * 4, (y * W + x0) * 4, (y * W + x1) * 4);
    if (y + h - 1 + k < page.height) d.copy(d, ((y + h - 1 + k) * W + x0) * 4, ((y + h - 1) * W + x0) * 4, ((y + h - 1) * W + x1) * 4);
  }
}

export function encodePng(img, level = 6) {
  const png = new PNG({ width: img.width, height: img.height, colorType: 6, inputHasAlpha: true });
  png.data = img.data;
  return PNG.sync.write(png, { colorType: 6, inputHasAlpha: true, deflateLevel: level });
}

export function decodePng(buffer) {
  const png = PNG.sync.read(buffer);
  return { width: png.width, height: png.height, data: png.data };
}
