// The borders of a 9-sliced sprite. Drawn larger than its art, a sliced sprite repeats its centre
// row and column; borders that meet (or cross) leave nothing to repeat, and the stretched draw
// shows a see-through band where the centre should be. So every border must leave a centre of at
// least one pixel across and down.
export function checkSliceBorder(what, border, width, height) {
  if (!Array.isArray(border) || border.length !== 4 || border.some((v) => !(Number.isFinite(v) && v >= 0))) {
    throw new Error(`${what}: border must be [l,b,r,t], each 0 or more`);
  }
  const [l, b, r, t] = border;
  if (l + r >= width || b + t >= height) {
    throw new Error(`${what}: border ${border} leaves no centre in ${width}x${height} (left + right must stay below the width, bottom + top below the height)`);
  }
}
