// SVG text -> straight-alpha RGBA, synchronously in the calling thread. The pool runs this in
// workers; small one-off renders may call it directly.
import { Resvg } from '@resvg/resvg-js';
import { unpremultiply } from './image.mjs';

// opts: { width, height } target size in pixels (either may be omitted: the other follows the
// SVG's aspect; both omitted = the SVG's own size), fonts: [font file paths] for <text>,
// defaultFont: family name used when a text's font-family is not found.
export function rasterizeSync(svg, opts = {}) {
  let fitTo;
  if (opts.width && opts.height) {
    // An exact size: set it on the root element so the viewBox maps onto it (no rounding drift
    // between width and height as with fit-to-width).
    svg = setRootSize(svg, Math.round(opts.width), Math.round(opts.height));
    fitTo = { mode: 'original' };
  } else if (opts.width) {
    fitTo = { mode: 'width', value: Math.round(opts.width) };
  } else if (opts.height) {
    fitTo = { mode: 'height', value: Math.round(opts.height) };
  } else {
    fitTo = { mode: 'original' };
  }
  const resvgOpts = {
    fitTo,
    font: {
      loadSystemFonts: false,
      fontFiles: opts.fonts || [],
      defaultFontFamily: opts.defaultFont || undefined,
    },
    shapeRendering: 2, // geometricPrecision: anti-aliased edges
    textRendering: 2,
    imageRendering: 0,
  };
  let rendered;
  try {
    rendered = new Resvg(svg, resvgOpts).render();
  } catch (err) {
    throw new Error(`SVG does not parse: ${err.message || err}`);
  }
  const data = Buffer.from(rendered.pixels);
  unpremultiply(data);
  return { width: rendered.width, height: rendered.height, data };
}

function setRootSize(svg, w, h) {
  const m = /<svg\b[^>]*>/.exec(svg);
  if (!m) throw new Error('SVG does not parse: no <svg> element');
  let tag = m[0].replace(/\s(width|height)\s*=\s*("[^"]*"|'[^']*')/g, '');
  if (!/viewBox\s*=/.test(tag)) throw new Error('SVG has no viewBox, so it cannot be sized');
  tag = tag.replace(/^<svg\b/, `<svg width="${w}" height="${h}"`);
  return svg.slice(0, m.index) + tag + svg.slice(m.index + m[0].length);
}
