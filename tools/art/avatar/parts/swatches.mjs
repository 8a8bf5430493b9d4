// Colour picker buttons: one round swatch per palette choice, drawn the way that choice colours
// the doll (base, shade, line and shine where the palette has them).

import { ellipse, circle, star, f } from '../lib/svg.mjs';
import { SKIN_LINE_GREY } from './body.mjs';

const S = 160;
const C = S / 2;
const R = 60;

function mul(hex, grey) {
  const g = parseInt(grey.slice(1, 3), 16) / 255;
  const h = hex.replace('#', '');
  return '#' + [0, 2, 4].map((i) => Math.round(parseInt(h.slice(i, i + 2), 16) * g).toString(16).padStart(2, '0')).join('');
}

const doc = (body) => `<svg xmlns="http://www.w3.org/2000/svg" width="${S}" height="${S}" viewBox="0 0 ${S} ${S}">${body}</svg>`;

function ball(base, shade, line, shine) {
  const id = `sw${base.slice(1)}${shade.slice(1)}`;
  return (
    `<defs><clipPath id="${id}"><circle cx="${C}" cy="${C}" r="${R}"/></clipPath></defs>` +
    `<circle cx="${C}" cy="${C}" r="${R}" fill="${base}"/>` +
    `<g clip-path="url(#${id})"><path fill-rule="evenodd" d="${circle(C, C, R + 2)} ${circle(C - 12, C - 12, R)}" fill="${shade}"/></g>` +
    `<circle cx="${C}" cy="${C}" r="${R}" fill="none" stroke="${line}" stroke-width="8"/>` +
    (shine ? `<path d="${ellipse(C - 22, C - 26, 16, 9)}" fill="${shine}" transform="rotate(-30 ${C - 22} ${C - 26})"/>` : '')
  );
}

export function swatch(letter, ch) {
  switch (letter) {
    case 'A':
      return doc(ball(ch[0], ch[1], mul(ch[1], SKIN_LINE_GREY), '#ffffff'));
    case 'B': {
      // a ball of hair with two strand lines and the shine band
      const strands = `<path d="M${C - 20} ${C + 52}Q${C - 30} ${C + 10} ${C - 10} ${C - 20}M${C + 22} ${C + 50}Q${C + 30} ${C + 10} ${C + 14} ${C - 14}" fill="none" stroke="${ch[2]}" stroke-width="5" stroke-linecap="round"/>`;
      return doc(ball(ch[0], ch[1], ch[2], null) + strands + `<path d="M${C - 40} ${C - 30}Q${C} ${C - 52} ${C + 40} ${C - 30}" fill="none" stroke="${ch[3]}" stroke-width="9" stroke-linecap="round" stroke-dasharray="18 10"/>`);
    }
    case 'C': {
      const iris = `<circle cx="${C}" cy="${C}" r="${R}" fill="${ch[0]}"/>`;
      const band = `<path d="M${C - R} ${C}A${R} ${R} 0 0 1 ${C + R} ${C}Q${C} ${C - 26} ${C - R} ${C}Z" fill="${ch[1]}"/>`;
      const pupil = `<circle cx="${C}" cy="${C + 4}" r="${R * 0.45}" fill="${ch[2]}"/><circle cx="${C}" cy="${C}" r="${R}" fill="none" stroke="${ch[2]}" stroke-width="7"/>`;
      const sparkle = `<circle cx="${C - 18}" cy="${C - 20}" r="14" fill="${ch[3]}"/><circle cx="${C + 20}" cy="${C + 22}" r="6" fill="${ch[3]}"/>`;
      return doc(iris + band + pupil + sparkle);
    }
    case 'D':
      return doc(ball(ch[0], mul(ch[0], '#d8d8d8'), mul(ch[0], '#707070'), '#ffffff'));
    case 'E':
      return doc(
        ball(ch[0], mul(ch[0], '#e0e0e0'), mul(ch[0], '#707070'), null) +
          [-16, 0, 16].map((dx) => `<path d="M${C + dx - 6} ${C + 12}L${C + dx + 6} ${C - 10}" stroke="${ch[1]}" stroke-width="6" stroke-linecap="round"/>`).join(''),
      );
    case 'F': {
      const lips = `M${C - 48} ${C}Q${C - 24} ${C - 34} ${C} ${C - 16}Q${C + 24} ${C - 34} ${C + 48} ${C}Q${C} ${C + 50} ${C - 48} ${C}Z`;
      return doc(
        `<circle cx="${C}" cy="${C}" r="${R}" fill="#ffffff" stroke="#d8d0d4" stroke-width="6"/>` +
          `<path d="${lips}" fill="${ch[0]}" stroke="${mul(ch[0], '#707070')}" stroke-width="6" stroke-linejoin="round"/>` +
          `<path d="M${C - 40} ${C + 1}Q${C} ${C + 10} ${C + 40} ${C + 1}" fill="none" stroke="${mul(ch[0], '#707070')}" stroke-width="4" stroke-linecap="round"/>` +
          `<path d="${ellipse(C - 18, C + 14, 9, 4)}" fill="#ffffff" opacity="0.8"/>`,
      );
    }
    default:
      throw new Error(`no swatch for palette ${letter}`);
  }
}

/** The "no make-up" button. */
export function noneSwatch() {
  return doc(
    `<circle cx="${C}" cy="${C}" r="${R}" fill="#ffffff" stroke="#b8b0b4" stroke-width="8"/>` +
      `<path d="M${f(C - R * 0.62)} ${f(C + R * 0.62)}L${f(C + R * 0.62)} ${f(C - R * 0.62)}" stroke="#e8506a" stroke-width="12" stroke-linecap="round"/>`,
  );
}
