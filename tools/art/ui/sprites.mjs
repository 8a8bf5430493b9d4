// The catalogue of interface sprites: every entry is { name, w, h, svg, border?, atlas: true|false }.
// Atlas sprites go into "UI/UI" under their name; standalone ones are written at "UI/<name>".
import { THEMES, body, place, svg, shapePath, RIM } from './style.mjs';
import { GLYPHS, colours } from './glyphs.mjs';

// Avatar categories 0..20 in order, with the colour of their selected tab.
export const AVATAR_TABS = [
  ['eyebrows', 'coral'], ['eyes', 'sky'], ['mouth', 'pink'], ['face', 'orange'], ['adornment', 'yellow'],
  ['hairFront', 'coral'], ['hairBack', 'orange'], ['hairExtra', 'yellow'], ['shirtI', 'sky'], ['shirtJ', 'pink'],
  ['shirtK', 'green'], ['pantsL', 'blue'], ['pantsM', 'purple'], ['socks', 'mint'], ['shoes', 'red'],
  ['necklace', 'yellow'], ['earring', 'purple'], ['hat', 'orange'], ['glasses', 'sky'], ['wings', 'mint'], ['tail', 'coral'],
];
// Scene categories 0..7.
export const SCENE_TABS = [
  ['avatars', 'pink'], ['emoticons', 'yellow'], ['etc', 'coral'], ['pets', 'orange'],
  ['bubbles', 'sky'], ['letters', 'purple'], ['backgrounds', 'green'], ['presets', 'blue'],
];
// Colour window tabs 0..5: skin, hair, eyes, eye make-up, face make-up, mouth make-up.
export const COLOR_TABS = ['skinTone', 'hairLock', 'eyeColour', 'eyeMakeup', 'faceMakeup', 'lipstick'];

const num = (n) => String(n).padStart(3, '0');

// A round or square sticker button with a glyph: the common case.
function button(glyph, theme, { size = 150, kind = 'circle', on = true, inset = 0, glyphScale = 0.72, line = 6, rim = 6 } = {}) {
  const t = THEMES[on ? theme : 'off'];
  const m = rim + line + 4 + inset;
  const s = size - 2 * m;
  const b = body({ kind, theme: t, x: m, y: m, w: s, h: s - 4, line, rim, radius: kind === 'round' ? s * 0.3 : undefined });
  const c = colours(t.line, on);
  return svg(size, size, b + place(GLYPHS[glyph](c), size / 2, size / 2 - 2, s * glyphScale));
}

// A tab: unselected is quiet (grey, set a little inward), selected is its bright colour and full size.
function tab(glyph, theme, selected, size = 132) {
  return button(glyph, theme, { size, kind: 'round', on: selected, inset: selected ? 0 : 7, glyphScale: selected ? 0.86 : 0.8, line: 5.5, rim: selected ? 7 : 5 });
}

// A 9-sliced panel: outline + rim + flat fill with a lower shade band, corners of radius r.
function panel(w, h, theme, { r = 40, line = 6, rim = 6, shadeBand = 0.0, drop = 5 } = {}) {
  const t = THEMES[theme];
  const m = rim + line + 2;
  const d = shapePath('round', m, m, w - 2 * m, h - 2 * m - drop, r);
  let s = '';
  if (drop) s += `<path d="${d}" transform="translate(0 ${drop})" fill="#3a2d52" stroke="#3a2d52" stroke-width="${2 * (line + rim)}" stroke-linejoin="round" opacity="0.2"/>`;
  if (rim) s += `<path d="${d}" fill="${RIM}" stroke="${RIM}" stroke-width="${2 * (line + rim)}" stroke-linejoin="round"/>`;
  s += `<path d="${d}" fill="${t.fill}" stroke="${t.line}" stroke-width="${2 * line}" stroke-linejoin="round"/>`;
  s += `<path d="${d}" fill="${t.fill}"/>`;
  if (shadeBand) s += `<clipPath id="pc${w}${h}${theme}"><path d="${d}"/></clipPath><rect x="0" y="${h - m - drop - (h - 2 * m) * shadeBand}" width="${w}" height="${h}" fill="${t.shade}" clip-path="url(#pc${w}${h}${theme})"/>`;
  s += `<path d="${d}" fill="none" stroke="${t.line}" stroke-width="${line}" stroke-linejoin="round" transform="translate(0 0)"/>`;
  return svg(w, h, s);
}

function colourTabBackground(selected) {
  const w = 140, h = 124;
  const t = THEMES[selected ? 'white' : 'off'];
  const m = 12;
  const d = shapePath('tab', m, selected ? m : m + 12, w - 2 * m, h - m - (selected ? m : m + 12) + 2, 34);
  return svg(w, h, `<path d="${d}" fill="${RIM}" stroke="${RIM}" stroke-width="14" stroke-linejoin="round"/>` +
    `<path d="${d}" fill="${t.fill}" stroke="${t.line}" stroke-width="7" stroke-linejoin="round"/>` +
    (selected ? `<path d="M${m + 10} ${h - 6}h${w - 2 * m - 20}" stroke="${t.fill}" stroke-width="10"/>` : ''));
}

// Glyphs of the colour tabs, composed from the general set.
const COLOR_GLYPH = {
  skinTone: (c) => GLYPHS.face(c),
  hairLock: (c) => GLYPHS.hairFront(c),
  eyeColour: (c) => GLYPHS.eyes(c),
  eyeMakeup: (c) => `<path d="M14 58q36-30 72 0q-36 28-72 0z" fill="${c.w}" stroke="${c.l}" stroke-width="5" stroke-linejoin="round"/>` +
    `<circle cx="50" cy="58" r="11" fill="${c.on ? c.purple : c.grey}" stroke="${c.l}" stroke-width="4"/>` +
    `<path d="M14 58q36-40 72 0" fill="none" stroke="${c.on ? c.pink : c.grey}" stroke-width="9" stroke-linecap="round" opacity="0.9"/>` +
    `<path d="M26 40l-6-10M40 34l-3-11M56 33l2-11M72 38l6-10" stroke="${c.l}" stroke-width="5" stroke-linecap="round"/>`,
  faceMakeup: (c) => GLYPHS.face({ ...c, pink: c.on ? '#ff6fa9' : c.grey }) + `<ellipse cx="28" cy="64" rx="9" ry="6" fill="${c.on ? '#ff7fb2' : c.grey}" opacity="0.8"/><ellipse cx="72" cy="64" rx="9" ry="6" fill="${c.on ? '#ff7fb2' : c.grey}" opacity="0.8"/>`,
  lipstick: (c) => `<path d="M36 44h28v42h-28z" fill="${c.on ? c.yellow : c.w}" stroke="${c.l}" stroke-width="5" stroke-linejoin="round"/>` +
    `<path d="M40 44v-22l20-10v32z" fill="${c.on ? '#e8406a' : c.grey}" stroke="${c.l}" stroke-width="5" stroke-linejoin="round"/>` +
    `<path d="M32 58h36" stroke="${c.l}" stroke-width="5" stroke-linecap="round"/>`,
};

function colourTabIcon(glyph, selected) {
  const size = 104;
  const c = colours(selected ? '#6c5f86' : '#a79db5', selected);
  return svg(size, size, place(COLOR_GLYPH[glyph](c), size / 2, size / 2, size * 0.9));
}

// A badge with a number or short text in the corner of a button (auto-advance seconds).
function withBadge(svgText, label, theme, size) {
  const t = THEMES[theme];
  const badge = `<circle cx="${size * 0.74}" cy="${size * 0.74}" r="${size * 0.2}" fill="${RIM}"/>` +
    `<circle cx="${size * 0.74}" cy="${size * 0.74}" r="${size * 0.16}" fill="${t.fill}" stroke="${t.line}" stroke-width="5"/>` +
    `<text x="${size * 0.74}" y="${size * 0.74 + size * 0.085}" font-family="Cherry Bomb One" font-size="${size * 0.24}" text-anchor="middle" fill="#fff" stroke="${t.line}" stroke-width="4" paint-order="stroke">${label}</text>`;
  return svgText.replace('</svg>', `${badge}</svg>`);
}

function offSlash(svgText, size) {
  return svgText.replace('</svg>', `${place(GLYPHS.slash(colours('#9a90a8', false)), size / 2, size / 2, size * 0.62)}</svg>`);
}

function plain() {
  return svg(32, 32, '<rect width="32" height="32" fill="#ffffff"/>');
}

export function uiSprites() {
  const list = [];
  const add = (name, w, h, text, extra = {}) => list.push({ name, w, h, svg: text, atlas: true, ...extra });
  const btn = (name, glyph, theme, o = {}) => add(name, o.size ?? 150, o.size ?? 150, button(glyph, theme, o));

  AVATAR_TABS.forEach(([g, th], c) => {
    add(num(2 * c), 132, 132, tab(g, th, false));
    add(num(2 * c + 1), 132, 132, tab(g, th, true));
  });
  SCENE_TABS.forEach(([g, th], c) => {
    add(num(42 + 2 * c), 132, 132, tab(g, th, false));
    add(num(43 + 2 * c), 132, 132, tab(g, th, true));
  });
  btn('058', 'mirror', 'purple', { on: false });
  btn('059', 'mirror', 'purple');
  btn('060', 'trash', 'red', { on: false });
  btn('061', 'trash', 'red');
  btn('062', 'layer', 'sky', { on: false });
  btn('063', 'layer', 'sky');
  btn('066', 'chevronDown', 'yellow', { glyphScale: 0.7 });
  btn('067', 'chevronUp', 'yellow', { glyphScale: 0.7 });
  COLOR_TABS.forEach((g, t) => {
    add(num(71 + 2 * t), 104, 104, colourTabIcon(g, false));
    add(num(72 + 2 * t), 104, 104, colourTabIcon(g, true));
  });
  add('083', 140, 124, colourTabBackground(false), { trim: false });
  add('084', 140, 124, colourTabBackground(true), { trim: false });
  add('138', 32, 32, plain(), { trim: false });
  add('167', 150, 150, offSlash(button('clock', 'green', { on: false }), 150));
  add('168', 150, 150, withBadge(button('clock', 'green'), '1', 'orange', 150));
  add('169', 150, 150, withBadge(button('clock', 'green'), '3', 'orange', 150));
  add('170', 150, 150, withBadge(button('clock', 'green'), '6', 'orange', 150));
  add('171', 150, 150, withBadge(button('page', 'sky'), '1', 'purple', 150));
  add('172', 150, 150, offSlash(button('page', 'sky', { on: false }), 150));
  btn('187', 'fade', 'purple');
  add('188', 150, 150, offSlash(button('fade', 'purple', { on: false }), 150));

  // Main menu.
  btn('Button_Play', 'play', 'green', { size: 300, glyphScale: 0.56, line: 9, rim: 10 });
  btn('Button_Exit', 'exit', 'red');
  btn('Button_Review', 'star', 'yellow');
  btn('Button_OtherGames', 'grid', 'sky');
  ['paint', 'music', 'puzzle', 'paw', 'star'].forEach((g, i) => btn(`Button_Ad${i + 1}`, g, ['pink', 'purple', 'green', 'orange', 'sky'][i], { kind: 'round', size: 170 }));
  // Screen side buttons.
  btn('Button_Menu', 'hamburger', 'purple');
  btn('Button_FullScreen', 'expand', 'white');
  btn('Button_FullScreenCancel', 'shrink', 'white');
  btn('Button_Studio', 'clapper', 'yellow');
  btn('Button_Scene', 'backgrounds', 'green');
  btn('Button_BackScene', 'arrowLeft', 'green');
  btn('Button_Color', 'palette', 'pink');
  // Steps back and forth (quiet when there is none), the avatar dice and the story starter.
  btn('Button_Undo', 'undo', 'sky');
  btn('Button_Undo_Off', 'undo', 'sky', { on: false });
  btn('Button_Redo', 'redo', 'sky');
  btn('Button_Redo_Off', 'redo', 'sky', { on: false });
  btn('Button_Dice', 'dice', 'orange');
  btn('Button_Story', 'story', 'pink');
  btn('Button_Picture', 'camera', 'sky', { size: 170 });
  btn('Button_Share', 'share', 'green', { size: 170 });
  btn('Button_Movie', 'film', 'purple', { size: 170 });
  btn('Button_Video', 'video', 'orange', { size: 170 });
  btn('Button_NextFrame', 'arrowRight', 'green', { size: 170 });
  btn('Button_PlayMovie', 'play', 'green', { size: 110, line: 5, rim: 5 });
  btn('Button_AddMovie', 'plus', 'orange', { kind: 'round', size: 170 });
  btn('Button_Add', 'plus', 'orange', { kind: 'round', size: 170 });
  btn('Button_ScrollReset', 'toStart', 'sky', { size: 110, line: 5, rim: 5 });
  // Small slot buttons (saved works' rows and strips).
  for (const [n, g, th] of [['Load', 'loadBox', 'green'], ['Save', 'saveBox', 'orange'], ['Copy', 'copy', 'sky'], ['Edit', 'pencil', 'yellow'],
    ['Delete', 'trash', 'red'], ['Up', 'chevronUp', 'purple'], ['Down', 'chevronDown', 'purple'], ['Play', 'play', 'green'],
    ['Gif', 'film', 'purple'], ['Video', 'video', 'orange'], ['Mic', 'mic', 'red']]) {
    btn(`Slot_${n}`, g, th, { size: 96, line: 4.5, rim: 4, glyphScale: 0.64 });
    btn(`Slot_${n}_Off`, g, th, { size: 96, line: 4.5, rim: 4, glyphScale: 0.64, on: false });
  }
  // Window controls.
  btn('Button_Close', 'cross', 'red', { size: 120, glyphScale: 0.55 });
  btn('Button_Yes', 'check', 'green', { size: 170, kind: 'round' });
  btn('Button_No', 'cross', 'red', { size: 170, kind: 'round', glyphScale: 0.55 });
  btn('Button_Next', 'arrowRight', 'sky', { size: 130 });
  btn('Button_Prev', 'arrowLeft', 'sky', { size: 130 });
  // Side-menu entry icons.
  for (const [n, g, th] of [['Reset', 'reset', 'orange'], ['SaveLoad', 'disk', 'blue'], ['Settings', 'gear', 'sky'], ['Tutorial', 'question', 'green'],
    ['MoreApps', 'grid', 'pink'], ['Exit', 'door', 'red']]) {
    btn(`Menu_${n}`, g, th, { size: 110, line: 5, rim: 5 });
  }
  // The settings window's backup of every work and its way back in.
  btn('Button_Backup', 'saveBox', 'orange', { size: 150 });
  btn('Button_Restore', 'loadBox', 'green', { size: 150 });
  btn('Icon_Music', 'music', 'purple', { size: 100, line: 4.5, rim: 4 });
  btn('Icon_Sound', 'speaker', 'sky', { size: 100, line: 4.5, rim: 4 });
  btn('Icon_Language', 'globe', 'green', { size: 100, line: 4.5, rim: 4 });
  btn('Icon_Heart', 'heart', 'pink', { size: 100, line: 4.5, rim: 4 });
  btn('Icon_Star', 'star', 'yellow', { size: 100, line: 4.5, rim: 4 });

  // Sliced panels (borders [l, b, r, t] in pixels).
  add('Window', 200, 200, panel(200, 200, 'cream', { r: 56, shadeBand: 0 }), { border: [80, 80, 80, 80] });
  add('Window_Header', 200, 130, panel(200, 130, 'pink', { r: 40, line: 6, rim: 6, shadeBand: 0.3 }), { border: [60, 60, 60, 56] });
  add('Panel_Menu', 160, 160, panel(160, 160, 'white', { r: 44 }), { border: [60, 64, 60, 60] });
  add('Panel_Bar', 160, 160, panel(160, 160, 'white', { r: 44, drop: 0 }), { border: [60, 60, 60, 60] });
  add('Menu_Entry', 160, 110, panel(160, 110, 'sky', { r: 36, line: 5, rim: 4, shadeBand: 0.3, drop: 3 }), { border: [48, 52, 48, 48] });
  add('Slot', 160, 160, panel(160, 160, 'cream', { r: 36, line: 5, rim: 5 }), { border: [56, 56, 56, 56] });
  add('Slot_Thumb', 120, 120, panel(120, 120, 'white', { r: 22, line: 5, rim: 0, drop: 0 }), { border: [36, 36, 36, 36] });
  add('Item_Cell', 120, 120, panel(120, 120, 'white', { r: 30, line: 4.5, rim: 3, drop: 3 }), { border: [44, 44, 44, 44] });
  add('Item_Mark', 120, 120, itemMark(), { border: [46, 46, 46, 46] });
  add('Input_Field', 120, 100, panel(120, 100, 'white', { r: 26, line: 4.5, rim: 0, drop: 0 }), { border: [36, 36, 36, 36] });
  add('Dropdown', 120, 100, panel(120, 100, 'white', { r: 30, line: 5, rim: 4, drop: 3 }), { border: [42, 46, 42, 42] });
  // The arrow is its own sprite so the box can stretch either way.
  add('Dropdown_Arrow', 48, 40, svg(48, 40, '<path d="M8 10l16 18 16-18z" fill="#6c5f86" stroke="#6c5f86" stroke-width="6" stroke-linejoin="round"/>'));
  add('Dropdown_List', 120, 120, panel(120, 120, 'white', { r: 28, line: 4.5, rim: 3, drop: 3 }), { border: [40, 42, 40, 40] });
  add('Dropdown_Item', 100, 80, panel(100, 80, 'sky', { r: 24, line: 0.01, rim: 0, drop: 0 }), { border: [30, 30, 30, 30] });
  add('Dropdown_Check', 64, 64, svg(64, 64, place(GLYPHS.check(colours('#236b30')), 32, 32, 56)));
  // Capsules keep a straight stretch between their rounded ends, the centre that a taller draw
  // repeats (the cooker refuses borders that leave none).
  add('Button_Pill', 200, 130, pill('yellow'), { border: PILL_BORDER });
  add('Button_Pill_Green', 200, 130, pill('green'), { border: PILL_BORDER });
  add('Button_Pill_Red', 200, 130, pill('red'), { border: PILL_BORDER });
  add('Slider_Track', 120, 64, track('#e4dced', '#9a90a8'), { border: TRACK_BORDER });
  add('Slider_Fill', 120, 64, track('#ffb056', '#8c4a10'), { border: TRACK_BORDER });
  add('Slider_Knob', 90, 90, svg(90, 90, body({ kind: 'circle', theme: 'white', x: 14, y: 12, w: 62, h: 62, line: 5, rim: 4 })));
  add('Bar_Track', 120, 64, track('#fff7ee', '#7c6656'), { border: TRACK_BORDER });
  add('Bar_Fill', 120, 64, track('#7ddb7a', '#236b30', true), { border: TRACK_BORDER });
  add('Bar_Knob', 96, 96, svg(96, 96, place(GLYPHS.star(colours('#86570c')), 48, 48, 88)));
  add('Dot_On', 40, 40, svg(40, 40, '<circle cx="20" cy="20" r="14" fill="#ff8fbf" stroke="#8e2c5e" stroke-width="4"/>'));
  add('Dot_Off', 40, 40, svg(40, 40, '<circle cx="20" cy="20" r="11" fill="#ebe7ef" stroke="#9a90a8" stroke-width="4"/>'));
  add('Badge', 70, 70, svg(70, 70, body({ kind: 'circle', theme: 'orange', x: 10, y: 10, w: 50, h: 48, line: 4, rim: 3, drop: 2 })));
  add('Trash_Area', 230, 230, trashArea(false));
  add('Trash_Area_Open', 230, 230, trashArea(true));
  add('Shadow', 120, 40, svg(120, 40, '<ellipse cx="60" cy="20" rx="56" ry="16" fill="#3a2d52" opacity="0.25"/>'));
  return list;
}

function itemMark() {
  // A bold pink frame with a tick badge in its top-right corner (inside the corner slice).
  const tick = place(GLYPHS.check(colours('#8e2c5e')), 99, 21, 26);
  return svg(120, 120, `<rect x="8" y="8" width="104" height="104" rx="30" fill="none" stroke="#ffffff" stroke-width="16"/>` +
    `<rect x="8" y="8" width="104" height="104" rx="30" fill="none" stroke="#ff6fa9" stroke-width="9"/>` +
    `<circle cx="99" cy="21" r="19" fill="#ffffff"/><circle cx="99" cy="21" r="15" fill="#ff8fbf" stroke="#8e2c5e" stroke-width="4"/>${tick}`);
}

// The pill's ends have radius 40 over a body 100 high: rows 52..72 are straight, the centre.
const PILL_BORDER = [56, 58, 56, 52];
function pill(theme) {
  const t = THEMES[theme];
  return svg(200, 130, body({ kind: 'pill', theme: t, x: 14, y: 12, w: 172, h: 100, radius: 40, line: 6, rim: 6, gloss: 'band', shadeX: 0 }));
}

// Ends of radius 18 over a body 44 high: rows 28..36 are straight, the centre.
const TRACK_BORDER = [30, 28, 30, 30];
function track(fill, lineColour, gloss = false) {
  return svg(120, 64, `<rect x="8" y="10" width="104" height="44" rx="18" fill="#ffffff" stroke="#ffffff" stroke-width="8"/>` +
    `<rect x="8" y="10" width="104" height="44" rx="18" fill="${fill}" stroke="${lineColour}" stroke-width="5"/>` +
    (gloss ? '<path d="M26 20h68" stroke="#ffffff" stroke-width="5" stroke-linecap="round" opacity="0.7"/>' : ''));
}

function trashArea(open) {
  const t = THEMES[open ? 'red' : 'off'];
  const c = colours(t.line, true);
  const lid = open ? 'rotate(-24 64 70)' : '';
  return svg(230, 230, body({ kind: 'circle', theme: t, x: 18, y: 18, w: 194, h: 190, line: 7, rim: 7 }) +
    `<g transform="translate(55 48) scale(1.2)">` +
    `<path d="M24 38h52l-6 50h-40z" fill="#fff" stroke="${c.l}" stroke-width="5" stroke-linejoin="round"/>` +
    `<g transform="${lid}"><rect x="16" y="26" width="68" height="12" rx="6" fill="${open ? '#ffd23f' : '#cfc8d8'}" stroke="${c.l}" stroke-width="5"/>` +
    `<path d="M40 26v-6h20v6" fill="none" stroke="${c.l}" stroke-width="5" stroke-linejoin="round"/></g>` +
    `<path d="M40 50v28M50 50v28M60 50v28" stroke="${c.l}" stroke-width="4.5" stroke-linecap="round"/></g>`);
}
