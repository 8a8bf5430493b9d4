// The bare doll: head skin, body skin (with their shade sprites, which also carry the skin's
// outline in grey so that the shade tint turns it into a dark line of the skin's own hue) and the
// two lower bodies the rig swaps when pants go on and off.

import { layers, flat, symBlob, blob, ellipse, pair, capsule } from '../lib/svg.mjs';
import { P, CANVAS } from '../lib/doll.mjs';

const cx = CANVAS.cx;
export const SKIN_LINE_GREY = '#6b6b6b';

export const headShape = symBlob([
  [cx, P.headTop],
  [cx + 96, P.headTop + 14],
  [cx + 156, P.headTop + 76],
  [cx + P.headHalfW, P.headTop + 170],
  [cx + 170, P.headTop + 255],
  [cx + 140, P.headTop + 320],
  [cx + 78, P.chin - 12],
  [cx, P.chin],
]);

const earR = blob([
  [P.earX - 14, P.earY - 36],
  [P.earX + 14, P.earY - 30],
  [P.earX + 22, P.earY],
  [P.earX + 10, P.earY + 30],
  [P.earX - 16, P.earY + 34],
]);
export const ears = pair(earR);
const earDetail = `M${P.earX + 4} ${P.earY - 14}C${P.earX + 12} ${P.earY - 2} ${P.earX + 10} ${P.earY + 12} ${P.earX} ${P.earY + 18}`;

export const torsoShape = symBlob([
  [cx, P.neckTop],
  [cx + 26, P.neckTop],
  [cx + 28, P.shoulderY - 18],
  [cx + 66, P.shoulderY - 4],
  [cx + 86, P.shoulderY + 24],
  [cx + 84, P.waistY - 40],
  [cx + 80, P.waistY],
  [cx + 84, P.hipY],
  [cx + 58, P.crotchY + 4],
  [cx, P.crotchY + 10],
]);

const armR = capsule(cx + 84, P.shoulderY + 18, cx + 132, P.handY - 6, 24, 21);
const handR = ellipse(cx + 136, P.handY + 6, 26, 27);
export const arms = [...pair(armR), ...pair(handR)];

const legR = blob([
  [cx + 4, P.hipY - 10],
  [cx + 62, P.hipY - 10],
  [cx + 62, P.kneeY],
  [cx + 58, P.ankleY],
  [cx + 70, P.footY - 18],
  [cx + 62, P.footY],
  [cx + 18, P.footY + 2],
  [cx + 4, P.footY - 16],
  [cx + 6, P.ankleY],
  [cx + 3, P.kneeY],
]);
export const legs = pair(legR);

const neckShade = ellipse(cx, P.chin + 6, 44, 30);

function headGroups() {
  return [
    { shapes: ears, details: pair(earDetail), shade: [-8, -6] },
    { shapes: [headShape], shade: [-12, -10] },
  ];
}
function bodyGroups() {
  return [
    { shapes: legs, shade: [-12, -4] },
    { shapes: [torsoShape], shade: [-14, -6], shadeShapes: [neckShade] },
    { shapes: arms, shade: [-12, -6] },
  ];
}

const greyLine = (gs) => gs.map((g) => ({ ...g, col: { base: '#fff', shade: '#fff', line: SKIN_LINE_GREY } }));

export function faceSkin() {
  const l = layers(greyLine(headGroups()));
  return { base: l.base, shade: l.shade + l.line };
}
export function bodySkin() {
  const l = layers(greyLine(bodyGroups()));
  return { base: l.base, shade: l.shade + l.line };
}

// Underwear shown while no pants are worn, and a plain liner kept under worn pants so that short
// skirts never show an empty gap between the legs.
const briefs = symBlob([
  [cx, P.waistY + 22],
  [cx + 76, P.waistY + 20],
  [cx + 80, P.hipY + 6],
  [cx + 58, P.crotchY + 8],
  [cx + 20, P.crotchY + 16],
  [cx, P.crotchY + 18],
]);
export function lowerBodies() {
  const bodyP = flat([
    {
      shapes: [briefs],
      col: { base: '#ffffff', shade: '#cfe3f5', line: '#56657a' },
      shade: [-10, -8],
      details: [`M${cx - 74} ${P.waistY + 40}Q${cx} ${P.waistY + 50} ${cx + 74} ${P.waistY + 40}`],
    },
  ]);
  const bodyL = flat([
    {
      shapes: [briefs],
      col: { base: '#8a93a6', shade: '#737b8d', line: '#3d4352' },
      shade: [-10, -8],
    },
  ]);
  return { bodyP, bodyL };
}
