// Node-tree templates of the scene: the placing templates of each item kind and one per preset.
// Collider, pointer, input field and animator components use the engine's component names.
const STILL_ATLAS = (letter) => `Atlas/Scene/${letter}`;

const placed = (name, tag, size, sprite, collider, extraChildren = []) => ({
  template: 1,
  root: {
    name, tag, size,
    components: [
      { type: 'Image', ...(sprite ? { sprite } : {}), raycastTarget: true },
      { type: 'BoxCollider', size: collider.size, offset: collider.offset },
      { type: 'PointerEvents' },
    ],
    ...(extraChildren.length ? { children: extraChildren } : {}),
  },
});

// Defaults shown until the controller sizes and draws a picked row; taken from row 1 of each
// table (row 0 of the emoticons is a shadow).
export function placingTemplates(items) {
  const first = (letter, k = 0) => items[letter][k].row;
  const b = first('B', 1), c = first('C'), d = first('D'), f = first('F'), e = items.E[0];
  const box = (r) => ({ size: [r.iWidthCollider, r.iHeightCollider], offset: [r.iOffsetX, r.iOffsetY] });
  const text = e.textRow;
  return {
    'Prefab/Image_Emoticon': placed('Image_Emoticon', 'Emoticon', [b.iWidth, b.iHeight], `${STILL_ATLAS('B')}#${b.sCode}`, box(b)),
    'Prefab/Image_Etc': placed('Image_Etc', 'Etc', [c.iWidth, c.iHeight], `${STILL_ATLAS('C')}#${c.sCode}`, box(c)),
    'Prefab/Image_Pet': placed('Image_Pet', 'Pet', [d.iWidth, d.iHeight], `${STILL_ATLAS('D')}#${d.sCode}`, box(d)),
    'Prefab/Image_Font': placed('Image_Font', 'Font', [f.iWidth, f.iHeight], `${STILL_ATLAS('F')}#${f.sCode}`, box(f)),
    'Prefab/Image_SpeechBubble': placed('Image_SpeechBubble', 'SpeechBubble', [e.row.iWidth, e.row.iHeight],
      `Images/Scene/E/${e.row.sCode}`, box(e.row), [{
        name: 'InputField', position: [text.iXPosition, text.iYPosition], size: [text.iWidth, text.iHeight],
        components: [{ type: 'InputField' }],
        children: [{
          name: 'Text', anchors: 'stretch', size: [0, 0],
          components: [{ type: 'Text', text: '', fontSize: 56, color: text.sCode, align: 'center middle', wrap: true }],
        }],
      }]),
    // Avatars show a captured picture set at run time; the touch box sits low, over the body.
    'Prefab/Image_Avatar': placed('Image_Avatar', 'Avatar', [512, 800], null, { size: [412, 600], offset: [0, -60] }),
    'Prefab/Image_LoadAvatar': placed('Image_Avatar', 'Avatar', [512, 800], null, { size: [412, 600], offset: [0, -60] }),
  };
}

// A preset: its background filling the stage, then its items in drawing order. Nothing in it
// takes taps, so picking and dragging keep going to the placed items above it.
export function presetTemplate(preset, n) {
  const bg = preset.background;
  const bgCode = bg.row.sCode;
  const bgNode = bg.frames
    ? { name: 'Background', anchors: 'stretch', size: [0, 0], components: [
      { type: 'Image', sprite: `ImagesAni/G/${bgCode}#${bgCode}_0`, mode: 'tiled', raycastTarget: false },
      { type: 'Animator', animation: `ImagesAni/G/${bgCode}` }] }
    : { name: 'Background', anchors: 'stretch', size: [0, 0], components: [
      { type: 'Image', sprite: `Images/Scene/G/${bgCode}`, mode: 'tiled', raycastTarget: false }] };
  const children = [bgNode, ...preset.parts.map((q, k) => {
    const image = q.animated
      ? { type: 'Image', sprite: `ImagesAni/${q.letter}/${q.code}#${q.code}_0`, raycastTarget: false }
      : q.letter === 'E'
        ? { type: 'Image', sprite: `Images/Scene/E/${q.code}`, raycastTarget: false }
        : { type: 'Image', sprite: `${STILL_ATLAS(q.letter)}#${q.code}`, raycastTarget: false };
    return {
      name: `Item_${k}`, position: [q.x, q.y], size: [q.w, q.h],
      components: q.animated ? [image, { type: 'Animator', animation: `ImagesAni/${q.letter}/${q.code}` }] : [image],
    };
  })];
  return { template: 1, root: { name: `Image_${n}`, anchors: 'stretch', size: [0, 0], children } };
}
