// Background rows: plain colours, the pictures of scenery.mjs, and animated tiles whose motion
// moves every piece by whole tile periods over the loop, so both the tiling and the loop are seamless.
import fs from 'node:fs';
import path from 'node:path';
import { assetsDir, svgDoc } from './svg.mjs';
import { scenery } from './scenery.mjs';
import { W, H, rng, circle, star, heart, rect, cloud, sparkle, group, dark } from './paint.mjs';
import { pad3 } from './items.mjs';

export const TILE_W = 540, TILE_H = 480;
export const BG_FRAMES = 16, BG_FRAME_SECONDS = 0.125;
export const backgroundData = JSON.parse(fs.readFileSync(path.join(assetsDir, 'backgrounds.json'), 'utf8'));

// Each pattern: a ground colour and pieces; piece(t) draws one piece at loop phase t (0..1).
// Pieces are drawn at every wrap offset so a piece leaving one edge enters at the other.
const patterns = {
  stars: { ground: '#1d2456', make(r) {
    return Array.from({ length: 22 }, (_, i) => {
      const x = r() * TILE_W, y = r() * TILE_H, big = i % 4 === 0, ph = r();
      return (t) => { const k = 0.55 + 0.45 * Math.cos(2 * Math.PI * (t + ph)); return big ? group(star(0, 0, 16, '#fff3a6'), `translate(${x.toFixed(1)} ${y.toFixed(1)}) scale(${k.toFixed(3)})`) : `<circle cx="${x.toFixed(1)}" cy="${y.toFixed(1)}" r="${(2 + 3 * k).toFixed(2)}" fill="#ffffff" opacity="${(0.4 + 0.6 * k).toFixed(2)}"/>`; };
    });
  } },
  snowfall: { ground: '#9fc6ea', make(r) {
    return Array.from({ length: 30 }, () => {
      const x = r() * TILE_W, y = r() * TILE_H, s = 5 + r() * 9, sway = r() * 2 * Math.PI;
      return (t) => circle(x + 12 * Math.sin(2 * Math.PI * t + sway), (y + t * TILE_H) % TILE_H, s, '#ffffff', null);
    });
  } },
  bubbles: { ground: '#3aa7d8', make(r) {
    return Array.from({ length: 16 }, () => {
      const x = r() * TILE_W, y = r() * TILE_H, s = 8 + r() * 18, ph = r() * 2 * Math.PI;
      return (t) => { const cy = ((y - t * TILE_H) % TILE_H + TILE_H) % TILE_H, cx = x + 10 * Math.sin(2 * Math.PI * 2 * t + ph);
        return circle(cx, cy, s, '#bfeaff', '#e8f8ff', 4) + circle(cx - s * 0.35, cy - s * 0.35, s * 0.25, '#ffffff', null); };
    });
  } },
  rain: { ground: '#8aa3c2', make(r) {
    return Array.from({ length: 34 }, () => {
      const x = r() * TILE_W, y = r() * TILE_H;
      return (t) => { const cy = (y + 2 * t * TILE_H) % TILE_H; return `<line x1="${x.toFixed(1)}" y1="${cy.toFixed(1)}" x2="${(x - 8).toFixed(1)}" y2="${(cy + 34).toFixed(1)}" stroke="#e6f1ff" stroke-width="6" stroke-linecap="round"/>`; };
    });
  } },
  confetti: { ground: '#fff5e1', make(r) {
    const cols = ['#ff6b6b', '#ffd43b', '#69db7c', '#74c0fc', '#b197fc', '#ff8fab'];
    return Array.from({ length: 26 }, (_, i) => {
      const x = r() * TILE_W, y = r() * TILE_H, spin = r() * 360, c = cols[i % cols.length], sq = i % 3 === 0;
      return (t) => group(sq ? rect(-9, -9, 18, 18, c, 3, null) : rect(-5, -14, 10, 28, c, 4, null),
        `translate(${(x + 10 * Math.sin(2 * Math.PI * t + i)).toFixed(1)} ${((y + t * TILE_H) % TILE_H).toFixed(1)}) rotate(${(spin + 720 * t).toFixed(1)}) scale(${(0.4 + 0.6 * Math.abs(Math.cos(2 * Math.PI * 2 * t + i))).toFixed(2)} 1)`);
    });
  } },
  hearts: { ground: '#ffd9e6', make(r) {
    const cols = ['#ff6fa8', '#ff8fab', '#ffffff', '#ff5a7a'];
    return Array.from({ length: 12 }, (_, i) => {
      const x = r() * TILE_W, y = r() * TILE_H, s = 0.5 + r() * 0.5, ph = r() * 2 * Math.PI;
      return (t) => heart(x + 14 * Math.sin(2 * Math.PI * t + ph), ((y - t * TILE_H) % TILE_H + TILE_H) % TILE_H, s, cols[i % cols.length]);
    });
  } },
  clouds: { ground: '#8fd0ff', make(r) {
    return Array.from({ length: 4 }, (_, i) => {
      const x = (i / 4) * TILE_W + r() * 60, y = 70 + i * 115, s = 0.45 + r() * 0.25;
      return (t) => cloud((x + t * TILE_W) % TILE_W, y, s) + sparkle(((x + 260 + t * TILE_W) % TILE_W), y + 50, 10);
    });
  } },
};

function patternFrame(name, t) {
  const p = patterns[name];
  if (!p) throw new Error(`unknown background pattern "${name}"`);
  const pieces = p.make(rng(name.length * 7919 + name.charCodeAt(0)));
  let body = '';
  for (const piece of pieces) {
    const drawn = piece(t);
    for (const dx of [-TILE_W, 0, TILE_W]) for (const dy of [-TILE_H, 0, TILE_H]) body += dx || dy ? `<g transform="translate(${dx} ${dy})">${drawn}</g>` : drawn;
  }
  return svgDoc(TILE_W, TILE_H, `<rect width="${TILE_W}" height="${TILE_H}" fill="${p.ground}"/>${body}`);
}

const rounded = (size, inner) => svgDoc(size, size,
  `<defs><clipPath id="r"><rect x="4" y="4" width="${size - 8}" height="${size - 8}" rx="${size * 0.16}"/></clipPath></defs>` +
  `<g clip-path="url(#r)">${inner}</g><rect x="4" y="4" width="${size - 8}" height="${size - 8}" rx="${size * 0.16}" fill="none" stroke="#ffffff" stroke-width="6"/>`);
const embed = (svg, x, y, w, h, aspect = 'xMidYMid slice') =>
  `<image x="${x}" y="${y}" width="${w}" height="${h}" preserveAspectRatio="${aspect}" href="data:image/svg+xml;base64,${Buffer.from(svg).toString('base64')}"/>`;

export function backgroundSvg(entry) {
  if (entry.picture) {
    const draw = scenery[entry.picture];
    if (!draw) throw new Error(`unknown background picture "${entry.picture}"`);
    return svgDoc(W, H, draw());
  }
  if (entry.pattern) return patternFrame(entry.pattern, 0);
  return null;
}

export function backgroundItems() {
  return backgroundData.list.map((entry, index) => {
    const row = { iNumber: index, sCode: '', iWidth: W, iHeight: H, iWidthCollider: W, iHeightCollider: H, iOffsetX: 0, iOffsetY: 0, iXPosition: 0, iYPosition: 0 };
    if (entry.color) {
      if (!/^#[0-9A-Fa-f]{6}([0-9A-Fa-f]{2})?$/.test(entry.color)) throw new Error(`background ${index}: bad colour ${entry.color}`);
      row.sCode = entry.color;
      return { row, label: `background ${index} ${entry.color}`, entry,
        button: (size) => rounded(size, `<rect width="${size}" height="${size}" fill="${entry.color}"/><rect x="4" y="4" width="${size - 8}" height="${size - 8}" rx="${size * 0.16}" fill="none" stroke="${dark(entry.color.slice(0, 7), 0.25)}" stroke-width="10"/>`) };
    }
    if (entry.picture) {
      row.sCode = `G${pad3(index)}0`;
      const still = backgroundSvg(entry);
      return { row, label: `background ${index} ${entry.picture}`, entry, still,
        button: (size) => rounded(size, embed(still, 0, 0, size, size)) };
    }
    row.sCode = `G${pad3(index)}1`;
    const frames = Array.from({ length: BG_FRAMES }, (_, k) => patternFrame(entry.pattern, k / BG_FRAMES));
    return { row, label: `background ${index} ${entry.pattern}`, entry, frames, frameSeconds: BG_FRAME_SECONDS,
      button: (size) => rounded(size, embed(frames[0], 0, 0, size, size * TILE_H / TILE_W, 'none')) };
  });
}
