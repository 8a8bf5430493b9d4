// The cooker library: atlas packing round-trips every sprite, the cache and the writers only
// redo what changed, and a broken source fails its family with the source named.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { Atlas, Cook, createImage, crop, decodePng, encodeWav, decodeWav, renderLettering, fontFile, FONTS, svgDoc } from '../lib/index.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const tmp = () => fs.mkdtempSync(path.join(os.tmpdir(), 'pw-cook-test-'));

// A sprite with a transparent margin and a pattern inside, so trimming and placement both show.
function sprite(w, h, margin, seed) {
  const img = createImage(w, h);
  for (let y = margin; y < h - margin; y++) {
    for (let x = margin; x < w - margin; x++) {
      const i = (y * w + x) * 4;
      img.data[i] = (x * 7 + seed) & 255; img.data[i + 1] = (y * 13 + seed) & 255; img.data[i + 2] = seed; img.data[i + 3] = 200;
    }
  }
  return img;
}

test('atlas pages rebuild every sprite exactly, without overlaps, in the shared format', async () => {
  const out = tmp();
  const cook = new Cook({ out, family: 't' });
  const atlas = new Atlas('UI/Test', { maxSize: 256 });
  const originals = new Map();
  for (let i = 0; i < 40; i++) {
    const img = sprite(20 + (i * 11) % 70, 15 + (i * 17) % 60, i % 4, i);
    originals.set(`s${i}`, img);
    atlas.add(`s${i}`, img);
  }
  const panel = sprite(60, 40, 0, 99);
  originals.set('panel', panel);
  atlas.add('panel', panel, { border: [10, 12, 10, 12] });
  const json = await cook.writeAtlas(atlas);
  await cook.pool.close();

  assert.ok(json.pages.length > 1, 'a 256 page limit forces several pages');
  const pages = json.pages.map((p) => decodePng(fs.readFileSync(path.join(out, 'UI', p))));
  const placed = [];
  for (const [name, s] of Object.entries(json.sprites)) {
    const orig = originals.get(name);
    assert.equal(s.width, orig.width);
    assert.equal(s.height, orig.height);
    const page = pages[s.page];
    assert.ok(s.x >= 0 && s.y >= 0 && s.x + s.w <= page.width && s.y + s.h <= page.height, `${name} inside its page`);
    // Rebuild the untrimmed sprite from page + offset and compare with the source.
    const rebuilt = createImage(s.width, s.height);
    const cut = crop(page, s.x, s.y, s.w, s.h);
    for (let y = 0; y < s.h; y++) cut.data.copy(rebuilt.data, ((s.offsetY + y) * s.width + s.offsetX) * 4, y * s.w * 4, (y + 1) * s.w * 4);
    assert.ok(rebuilt.data.equals(orig.data), `${name} rebuilt pixel for pixel`);
    for (const o of placed) {
      if (o.page !== s.page) continue;
      const apart = s.x + s.w <= o.x || o.x + o.w <= s.x || s.y + s.h <= o.y || o.y + o.h <= s.y;
      assert.ok(apart, `${name} overlaps ${o.name}`);
    }
    placed.push({ ...s, name });
  }
  assert.deepEqual(json.sprites.panel.border, [10, 12, 10, 12]);
  assert.equal(json.sprites.panel.offsetX, 0, 'a sliced sprite keeps its full rectangle');
  assert.equal(json.sprites.s1.offsetX, 1, 'a margin is trimmed and recorded');
});

test('an atlas refuses blank, duplicate and oversized sprites', () => {
  const atlas = new Atlas('UI/Bad', { maxSize: 64 });
  assert.throws(() => atlas.add('blank', createImage(8, 8)), /blank/);
  atlas.add('a', sprite(8, 8, 0, 1));
  assert.throws(() => atlas.add('a', sprite(8, 8, 0, 2)), /twice/);
  assert.throws(() => atlas.add('big', sprite(80, 8, 0, 3)), /does not fit/);
  assert.throws(() => atlas.add('b', sprite(8, 8, 0, 4), { border: [6, 0, 6, 0] }), /border/);
});

test('a sliced sprite must keep a centre on both axes', async () => {
  // [border, accepted] on an 8 x 6 sprite.
  const cases = [
    [[3, 2, 4, 3], true], [[0, 0, 0, 0], true], [[7, 0, 0, 5], true],
    [[4, 0, 4, 0], false], [[0, 3, 0, 3], false], [[3, 3, 3, 3], false], [[9, 0, 0, 0], false],
    [[-1, 0, 0, 0], false], [[1, 1, 1], false],
  ];
  for (const [border, accepted] of cases) {
    const atlas = new Atlas('UI/Slices');
    const add = () => atlas.add('s', sprite(8, 6, 0, 5), { border });
    if (accepted) assert.doesNotThrow(add, `${border}`);
    else assert.throws(add, /border/, `${border}`);
  }
  const cook = new Cook({ out: tmp(), family: 'slices' });
  await assert.rejects(cook.writeSprite('UI/Cap', sprite(8, 6, 0, 6), { border: [2, 3, 2, 3] }), /no centre/);
});

test('the raster cache serves an unchanged SVG and re-renders a changed one', async () => {
  const out = tmp(), state = tmp();
  const svg = (fill) => svgDoc(10, 10, `<rect width="10" height="10" fill="${fill}"/>`);
  let cook = new Cook({ out, state, family: 't' });
  const first = await cook.raster(svg('#ff0000'), { width: 20, height: 20 });
  await cook.pool.close();
  assert.equal(cook.pool.rasterised, 1);

  cook = new Cook({ out, state, family: 't' });
  const again = await cook.raster(svg('#ff0000'), { width: 20, height: 20 });
  const other = await cook.raster(svg('#00ff00'), { width: 20, height: 20 });
  const bigger = await cook.raster(svg('#ff0000'), { width: 30, height: 30 });
  await cook.pool.close();
  assert.equal(cook.pool.cache.hits, 1);
  assert.equal(cook.pool.rasterised, 2);
  assert.ok(again.data.equals(first.data));
  assert.deepEqual([...other.data.subarray(0, 4)], [0, 255, 0, 255]);
  assert.equal(bigger.width, 30);

  // A torn cache entry is rasterised again rather than trusted.
  for (const d of fs.readdirSync(path.join(state, 'cache'))) {
    for (const f of fs.readdirSync(path.join(state, 'cache', d))) fs.writeFileSync(path.join(state, 'cache', d, f), 'junk');
  }
  cook = new Cook({ out, state, family: 't' });
  const healed = await cook.raster(svg('#ff0000'), { width: 20, height: 20 });
  await cook.pool.close();
  assert.ok(healed.data.equals(first.data));
});

test('writers keep unchanged files, remove what a family stopped making, and stay inside the root', async () => {
  const out = tmp(), state = tmp();
  let cook = new Cook({ out, state, family: 'f' });
  cook.writeJson('Data/A', { a: 1 });
  cook.writeJson('Data/Gone', { b: 2 });
  cook.finish();
  await cook.pool.close();
  const a = path.join(out, 'Data/A.json');
  const before = fs.statSync(a).mtimeMs;
  await new Promise((r) => setTimeout(r, 20));

  cook = new Cook({ out, state, family: 'f' });
  assert.equal(cook.writeJson('Data/A', { a: 1 }), false, 'same bytes: not rewritten');
  cook.finish();
  await cook.pool.close();
  assert.equal(fs.statSync(a).mtimeMs, before);
  assert.ok(!fs.existsSync(path.join(out, 'Data/Gone.json')), 'stale output removed');
  assert.throws(() => cook.writeFile('../escape.txt', 'x'), /escapes/);
  assert.throws(() => cook.writeAnim('UI/A', { frames: [] }), /no frames/);
  assert.throws(() => cook.writeJson('UI/A.json', {}), /extension/);
});

test('two families writing the same file is refused', async () => {
  const out = tmp(), state = tmp();
  const a = new Cook({ out, state, family: 'a' });
  a.writeFile('licenses/X.txt', 'one');
  a.finish();
  const b = new Cook({ out, state, family: 'b' });
  b.writeFile('licenses/X.txt', 'two');
  b.writeFile('licenses/Y.txt', 'mine');
  assert.throws(() => b.finish(), /licenses\/X\.txt also written by family "a"/);
  // Once "a" hands the file over, "b" may make it, and "a"'s clean-up leaves it alone.
  const a2 = new Cook({ out, state, family: 'a' });
  a2.finish();
  const b2 = new Cook({ out, state, family: 'b' });
  b2.writeFile('licenses/X.txt', 'two');
  b2.finish();
  const a3 = new Cook({ out, state, family: 'a' });
  a3.finish();
  assert.equal(fs.readFileSync(path.join(out, 'licenses/X.txt'), 'utf8'), 'two');
  await Promise.all([a, b, a2, b2, a3].map((c) => c.pool.close()));
});

test('a broken source fails its family with the source named and no stamp', () => {
  const dir = tmp(), out = tmp(), state = tmp();
  const lib = path.join(here, '../lib/index.mjs');
  const script = path.join(dir, 'build.mjs');
  fs.writeFileSync(script, `import { runFamily } from ${JSON.stringify(lib)};
runFamily('broken', async (cook) => { await cook.raster('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 4 4"><rect', { width: 4, height: 4 }, 'art/star.svg'); });`);
  const r = spawnSync(process.execPath, [script, '--out', out, '--state', state], { encoding: 'utf8' });
  assert.equal(r.status, 1);
  assert.match(r.stderr, /cook broken: error: art\/star\.svg: SVG does not parse/);
  assert.ok(!fs.existsSync(path.join(state, 'broken.stamp')));
});

test('WAV round trip keeps samples to 16-bit precision and refuses non-PCM', () => {
  const ch = [Float32Array.from([0, 0.5, -0.5, 0.999, -1]), Float32Array.from([0.25, -0.25, 0, 0.1, -0.1])];
  const back = decodeWav(encodeWav(ch, 22050));
  assert.equal(back.rate, 22050);
  for (let c = 0; c < 2; c++) for (let i = 0; i < 5; i++) assert.ok(Math.abs(back.channels[c][i] - ch[c][i]) < 1 / 16000);
  const bad = encodeWav(ch, 22050);
  bad.writeUInt16LE(3, 20); // IEEE float
  assert.throws(() => decodeWav(bad), /16-bit PCM/);
  assert.throws(() => decodeWav(bad.subarray(0, 30)), /missing|past the end/);
});

test('lettering in a font without the glyphs fails instead of shipping an empty title', async () => {
  const cook = new Cook({ out: tmp(), family: 't' });
  try {
    const ok = await renderLettering(cook, { text: 'Pen', family: FONTS.cherrybomb.family, fonts: [fontFile('cherrybomb')], size: 40, fill: '#fc0', shade: '#f90', line: '#639' });
    assert.ok(ok.width > 40 && ok.height > 20);
    await assert.rejects(renderLettering(cook, { text: 'เพนนี', family: FONTS.cherrybomb.family, fonts: [fontFile('cherrybomb')], size: 40, fill: '#fc0', shade: '#f90', line: '#639', rim: 'none' }), /lack glyphs for "เพนี"/);
  } finally {
    await cook.pool.close();
  }
});
