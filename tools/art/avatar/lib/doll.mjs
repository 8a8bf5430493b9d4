// The shared doll canvas. Every part of every item is drawn on this one canvas, so all parts line
// up; the builder trims each item to its content and records where its centre sits relative to
// ORIGIN, which is where the rig root stands.

// y runs from CANVAS.top (above the head, for tall hats and ears) down to CANVAS.top + h.
export const CANVAS = { w: 720, h: 1120, top: -80, cx: 360 };
export const ORIGIN = { x: 360, y: 560 }; // rig origin in canvas coordinates (y down)

// Landmarks (canvas pixels, y down), right side given where the doll is symmetric.
export const P = {
  headTop: 150,
  chin: 526,
  headHalfW: 176,
  eyeY: 388,
  eyeDX: 84, // eye centre distance from the middle
  browY: 318,
  noseY: 428,
  mouthY: 468,
  cheekY: 442,
  cheekDX: 122,
  earY: 392,
  earX: 534,
  neckTop: 500,
  shoulderY: 562,
  waistY: 690,
  hipY: 742,
  crotchY: 770,
  kneeY: 858,
  ankleY: 930,
  footY: 972,
  legDX: 30, // leg centre distance from the middle
  legHalfW: 26,
  handX: 226,
  handY: 716,
};
