// The tutorial screenshot tool (framing, resampling, its run of the binary) and the app cook
// family's packing of the shots, on small fixtures.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { exactRect, fitInto, frameRect, localizeTyping, parseFit, parseFrame, parseSeed, parseStart, resample, shotPath, SHOT_SIZE } from '../../tools/tutorial-shots.mjs';
import { createImage, decodePng, encodePng } from '../../tools/cook/lib/index.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, '../..');
const tmp = () => fs.mkdtempSync(path.join(os.tmpdir(), 'pw-shots-test-'));

test('a frame grows to the picture shape around its centre and stays on the screen', () => {
  const cases = [
    { name: 'whole screen', header: null, want: { x: 0, y: 582, w: 1080, h: 756 } },
    { name: 'wide strip at the bottom', header: [0, 0.7, 1, 0.3], want: { x: 0, y: 1164, w: 1080, h: 756 } },
    { name: 'tall corner at the top right', header: [0.5, 0, 0.5, 0.4], want: { x: 0, y: 6, w: 1080, h: 756 } },
    { name: 'small square in the middle', header: [0.4, 0.4, 0.2, 0.1], want: { x: 403, y: 768, w: 274, h: 192 } },
  ];
  for (const c of cases) {
    const r = frameRect(c.header, 1080, 1920);
    assert.deepEqual(r, c.want, c.name);
    assert.ok(Math.abs(r.w / r.h - SHOT_SIZE[0] / SHOT_SIZE[1]) < 0.01, c.name);
    assert.ok(r.x >= 0 && r.y >= 0 && r.x + r.w <= 1080 && r.y + r.h <= 1920, c.name);
  }
});

test('a fitted frame is shown whole, scaled to the picture and centred on a plain backdrop', () => {
  assert.deepEqual(exactRect([0.5, 0.25, 0.5, 0.75], 540, 960), { x: 270, y: 240, w: 270, h: 720 });
  assert.equal(parseFit('# fit\n'), true);
  assert.equal(parseFit('# fitting room\n'), false);
  const tall = createImage(10, 40);
  for (let i = 0; i < tall.data.length; i += 4) tall.data.set([255, 0, 0, 255], i);
  const picture = fitInto(tall);
  assert.deepEqual([picture.width, picture.height], SHOT_SIZE);
  const at = (x, y) => [...picture.data.subarray((y * picture.width + x) * 4, (y * picture.width + x) * 4 + 4)];
  // 40 high becomes 560: 140 wide, from x 330 to 469.
  for (const [x, y] of [[330, 0], [469, 559], [400, 280]]) assert.deepEqual(at(x, y), [255, 0, 0, 255], `${x},${y}`);
  for (const [x, y] of [[329, 0], [470, 559], [0, 280], [799, 0]]) assert.notDeepEqual(at(x, y), [255, 0, 0, 255], `${x},${y}`);
});

test('resampling averages what each target pixel covers', () => {
  const img = createImage(4, 2);
  for (let x = 0; x < 4; x++) {
    for (let y = 0; y < 2; y++) {
      const i = (y * 4 + x) * 4;
      img.data.fill(x % 2 ? 255 : 0, i, i + 3);
      img.data[i + 3] = 255;
    }
  }
  const half = resample(img, 2, 1);
  assert.deepEqual([...half.data], [128, 128, 128, 255, 128, 128, 128, 255]);
  assert.deepEqual([...resample(img, 4, 2).data], [...img.data], 'same size: unchanged');
});

test('journey headers: a start screen, and a frame of four fractions inside the screen', () => {
  assert.equal(parseStart('screen 02.Main\n', 'x'), null);
  assert.equal(parseStart('# start 05.Avatar\n', 'x'), '05.Avatar');
  assert.throws(() => parseStart('# start ../etc\n', 'x.pwscript'), /x\.pwscript/);
  assert.equal(parseFrame('screen 04.Scene\n', 'x'), null);
  assert.deepEqual(parseFrame('# a shot\n# frame 0 0.5 1 0.5\n', 'x'), [0, 0.5, 1, 0.5]);
  for (const bad of ['# frame 0 0.5 1', '# frame 0 0.5 1 0.6', '# frame -1 0 1 1', '# frame 0 0 0 1']) {
    assert.throws(() => parseFrame(bad, 'x.pwscript'), /x\.pwscript/, bad);
  }
  assert.equal(parseSeed('# start 04.Scene\n', 'x'), null);
  assert.equal(parseSeed('# seed works\n', 'x'), 'works');
  assert.throws(() => parseSeed('# seed ../works\n', 'x.pwscript'), /x\.pwscript/);
});

// A stand-in for the binary: checks it runs headless, on the journey's start screen, with every
// tutorial marked seen, then writes a 1080 x 1920 screen (white, the bottom half red) where the
// journey's shot asks.
test('the tool runs each journey, frames its shot and leaves a failed one alone', () => {
  const dir = tmp();
  const journeys = path.join(dir, 'journeys');
  const out = path.join(dir, 'out');
  fs.mkdirSync(journeys);
  fs.mkdirSync(out);
  fs.writeFileSync(path.join(journeys, 'A1.pwscript'), '# start 05.Avatar\n# frame 0 0.5 1 0.5\nscreen 05.Avatar\nshot shot.png\n');
  fs.writeFileSync(path.join(journeys, 'B2.pwscript'), 'screen 04.Scene\nexpect fail\nshot shot.png\n');
  fs.writeFileSync(path.join(out, 'B2.png'), 'old');
  // The fake writes its screen with a small helper, since the cook library is an ES module.
  const helper = path.join(dir, 'screen.mjs');
  fs.writeFileSync(helper, `import { createImage, encodePng } from ${JSON.stringify(path.join(repo, 'tools/cook/lib/index.mjs'))};
import fs from 'node:fs';
const img = createImage(1080, 1920);
for (let y = 0; y < 1920; y++) for (let x = 0; x < 1080; x++) {
  const i = (y * 1080 + x) * 4;
  img.data[i] = 255; img.data[i + 1] = img.data[i + 2] = y < 960 ? 255 : 0; img.data[i + 3] = 255;
}
fs.writeFileSync(process.argv[2], encodePng(img));
`);
  const binary = path.join(dir, 'pennywhim');
  fs.writeFileSync(binary, `#!/usr/bin/env node
const fs = require('node:fs'), path = require('node:path'), cp = require('node:child_process');
const journey = process.argv[process.argv.indexOf('--play') + 1];
const prefs = JSON.parse(fs.readFileSync(path.join(process.env.PENNYWHIM_DATA_DIR, 'Preferences.json'), 'utf8'));
if (prefs.ATutorial || prefs.STutorial || prefs.MTutorial || !process.argv.includes('--headless')) process.exit(3);
const text = fs.readFileSync(journey, 'utf8');
const start = text.match(/^# start (.+)$/m);
const screen = process.argv.indexOf('--screen');
if ((start ? start[1] : null) !== (screen < 0 ? null : process.argv[screen + 1])) process.exit(4);
if (text.includes('fail')) { console.error('expect failed'); process.exit(1); }
const out = process.argv[process.argv.indexOf('--play-out') + 1];
fs.mkdirSync(out, { recursive: true });
cp.execFileSync(process.execPath, [${JSON.stringify(helper)}, path.join(out, text.match(/^shot (.+)$/m)[1])]);
`);
  fs.chmodSync(binary, 0o755);
  const run = spawnSync(process.execPath, [path.join(repo, 'tools/tutorial-shots.mjs'), '--binary', binary,
    '--journeys', journeys, '--out', out, '--languages', 'en'], { encoding: 'utf8' });
  assert.equal(run.status, 1, run.stderr);
  assert.match(run.stderr, /en B2: exit 1: expect failed/);
  assert.equal(fs.readFileSync(path.join(out, 'B2.png'), 'utf8'), 'old');
  const bytes = fs.readFileSync(path.join(out, 'A1.png'));
  assert.equal(bytes[25], 3, 'a palette PNG');
  const shot = decodePng(bytes);
  assert.deepEqual([shot.width, shot.height], SHOT_SIZE);
  // The frame was the bottom half, grown to 1080 x 756 around its centre: all red.
  const at = (x, y) => [...shot.data.subarray((y * shot.width + x) * 4, (y * shot.width + x) * 4 + 4)];
  assert.deepEqual(at(0, 0), [255, 0, 0, 255]);
  assert.deepEqual(at(799, 559), [255, 0, 0, 255]);
  fs.rmSync(dir, { recursive: true, force: true });
});

// A stand-in whose seed journey ("seeds/works") leaves a record in the data directory and notes
// each run in a log; a page journey fails unless it starts on that record.
test('a seed journey runs once and each page naming it starts on a copy of its works', () => {
  const dir = tmp();
  const journeys = path.join(dir, 'journeys');
  const out = path.join(dir, 'out');
  const log = path.join(dir, 'runs.log');
  fs.mkdirSync(path.join(journeys, 'seeds'), { recursive: true });
  fs.mkdirSync(out);
  fs.writeFileSync(path.join(journeys, 'seeds', 'works.pwscript'), 'screen 04.Scene\nsave\n');
  for (const page of ['B1', 'C2']) {
    fs.writeFileSync(path.join(journeys, `${page}.pwscript`), `# seed works\nscreen 04.Scene\nmessy\nshot shot.png\n`);
  }
  fs.writeFileSync(path.join(journeys, 'B2.pwscript'), '# seed none\nscreen 04.Scene\nshot shot.png\n');
  const binary = path.join(dir, 'pennywhim');
  fs.writeFileSync(binary, `#!/usr/bin/env node
const fs = require('node:fs'), path = require('node:path');
const journey = process.argv[process.argv.indexOf('--play') + 1];
const data = process.env.PENNYWHIM_DATA_DIR;
const prefs = JSON.parse(fs.readFileSync(path.join(data, 'Preferences.json'), 'utf8'));
if (prefs.STutorial) process.exit(3);
fs.appendFileSync(${JSON.stringify(log)}, path.basename(journey) + '\\n');
const text = fs.readFileSync(journey, 'utf8');
if (text.includes('save')) {
  fs.mkdirSync(path.join(data, 'Scene'));
  fs.writeFileSync(path.join(data, 'Scene', '0'), 'scene');
  fs.writeFileSync(path.join(data, 'Preferences.json'), JSON.stringify({ STutorial: true }));
  process.exit(0);
}
if (fs.readFileSync(path.join(data, 'Scene', '0'), 'utf8') !== 'scene') process.exit(5);
if (text.includes('messy')) fs.writeFileSync(path.join(data, 'Scene', '0'), 'changed by a page');
const out = process.argv[process.argv.indexOf('--play-out') + 1];
fs.mkdirSync(out, { recursive: true });
fs.writeFileSync(path.join(out, 'shot.png'), fs.readFileSync(${JSON.stringify(path.join(repo, 'assets/app/Tutorial/A1.png'))}));
`);
  fs.chmodSync(binary, 0o755);
  const run = spawnSync(process.execPath, [path.join(repo, 'tools/tutorial-shots.mjs'), '--binary', binary,
    '--journeys', journeys, '--out', out, '--languages', 'en'], { encoding: 'utf8' });
  assert.equal(run.status, 1, run.stderr);
  assert.match(run.stderr, /en B2: no seed journey seeds\/none\.pwscript/);
  // Once for both pages; C2 passing shows B1's change did not reach the seed's works.
  assert.deepEqual(fs.readFileSync(log, 'utf8').trim().split('\n'), ['works.pwscript', 'B1.pwscript', 'C2.pwscript']);
  for (const page of ['B1', 'C2']) assert.ok(fs.existsSync(path.join(out, `${page}.png`)), page);
  assert.ok(!fs.existsSync(path.join(out, 'B2.png')));
  fs.rmSync(dir, { recursive: true, force: true });
});

// A source tree with the shell's minimal texts and the given pictures, cooked by the app family.
function cookApp(pictures) {
  const dir = tmp();
  const text = path.join(dir, 'assets/app/Text');
  fs.mkdirSync(text, { recursive: true });
  for (let i = 0; i < 14; i++) {
    fs.writeFileSync(path.join(text, `Language_${i}.json`), JSON.stringify({ code: `l${i}`, strings: { hello: 'hi' } }));
  }
  fs.mkdirSync(path.join(dir, 'assets/app/Tutorial'));
  for (const [name, img] of Object.entries(pictures)) {
    const file = path.join(dir, 'assets/app/Tutorial', name);
    fs.mkdirSync(path.dirname(file), { recursive: true });
    fs.writeFileSync(file, Buffer.isBuffer(img) ? img : encodePng(img));
  }
  const out = path.join(dir, 'out');
  const run = spawnSync(process.execPath, [path.join(repo, 'tools/art/app/build.mjs'), '--out', out,
    '--state', path.join(dir, 'state')], { cwd: dir, encoding: 'utf8' });
  return { dir, out, run };
}

test('the app family packs well-made shots and refuses the others', () => {
  const good = createImage(...SHOT_SIZE);
  const cases = [
    { name: 'a page of each tutorial', pictures: { 'A7.png': good, 'B11.png': good, 'C1.png': good }, error: null },
    { name: 'a page past the end', pictures: { 'A8.png': good }, error: /A8\.png: not a tutorial page/ },
    { name: 'an unknown tutorial', pictures: { 'D1.png': good }, error: /D1\.png: not a tutorial page/ },
    { name: 'the wrong size', pictures: { 'B3.png': createImage(1080, 1920) }, error: /B3\.png: 1080 x 1920/ },
    { name: 'pages of another language', pictures: { 'A1.png': good, 'l10/A1.png': good, 'l10/C7.png': good }, error: null },
    { name: 'a folder of no language', pictures: { 'xx/A1.png': good }, error: /xx\/A1\.png: tutorial pictures go in/ },
    { name: 'English in a folder of its own', pictures: { 'l0/A1.png': good }, error: /l0\/A1\.png: tutorial pictures go in/ },
    { name: 'not a PNG', pictures: { 'A1.png': Buffer.from('not a picture') }, error: /A1\.png: not a PNG/ },
    // Past the budget: a picture of the right size with 12 MB of padding after its end.
    { name: 'over the budget', pictures: { 'A1.png': Buffer.concat([encodePng(good), Buffer.alloc(12e6)]) },
      error: /tutorial pictures take 12\.[0-9]+ MB, over the budget of 12 MB/ },
  ];
  for (const c of cases) {
    const { dir, out, run } = cookApp(c.pictures);
    if (c.error) {
      assert.notEqual(run.status, 0, c.name);
      assert.match(run.stdout + run.stderr, c.error, c.name);
    } else {
      assert.equal(run.status, 0, run.stdout + run.stderr);
      for (const name of Object.keys(c.pictures)) {
        const packed = decodePng(fs.readFileSync(path.join(out, 'Tutorial', name)));
        assert.deepEqual([packed.width, packed.height], SHOT_SIZE, name);
      }
    }
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

test('typing follows the language, and each language has its own folder', () => {
  const typed = { 'Hello!': { th: 'สวัสดี!' } };
  assert.equal(localizeTyping('tap X\ntype "Hello!"\n', typed, 'th'), 'tap X\ntype "สวัสดี!"\n');
  assert.equal(localizeTyping('type "Hello!"\n', typed, 'en'), 'type "Hello!"\n');
  assert.equal(localizeTyping('type "Party"\n', typed, 'th'), 'type "Party"\n', 'a word the table lacks');
  assert.throws(() => localizeTyping('type "Hello!"\n', typed, 'ja'), /no ja for "Hello!"/);
  assert.equal(shotPath('/o', 'en', 'B3'), path.join('/o', 'B3.png'));
  assert.equal(shotPath('/o', 'th', 'B3'), path.join('/o', 'th', 'B3.png'));
});

// A stand-in that shows each page in the language the preferences name: page C2 has words (its
// picture differs by language), page B1 none (the same picture in every language).
test('each language is shot in itself, typed in itself, and a copy of English is left out', () => {
  const dir = tmp();
  const journeys = path.join(dir, 'journeys');
  const out = path.join(dir, 'out');
  const log = path.join(dir, 'typed.log');
  fs.mkdirSync(journeys);
  fs.mkdirSync(out);
  fs.writeFileSync(path.join(journeys, 'typed.json'), JSON.stringify({ 'Hi!': { th: 'หวัดดี!' } }));
  fs.writeFileSync(path.join(journeys, 'B1.pwscript'), 'screen 04.Scene\nshot shot.png\n');
  fs.writeFileSync(path.join(journeys, 'C2.pwscript'), 'screen 06.Studio\ntype "Hi!"\nshot shot.png\n');
  const binary = path.join(dir, 'pennywhim');
  fs.writeFileSync(binary, `#!/usr/bin/env node
const fs = require('node:fs'), path = require('node:path');
const journey = process.argv[process.argv.indexOf('--play') + 1];
const prefs = JSON.parse(fs.readFileSync(path.join(process.env.PENNYWHIM_DATA_DIR, 'Preferences.json'), 'utf8'));
const text = fs.readFileSync(journey, 'utf8');
const typed = text.match(/^type (.+)$/m);
if (typed) fs.appendFileSync(${JSON.stringify(log)}, prefs.Language + ' ' + typed[1] + '\\n');
const out = process.argv[process.argv.indexOf('--play-out') + 1];
fs.mkdirSync(out, { recursive: true });
const words = text.includes('06.Studio') && prefs.Language === 10;
fs.writeFileSync(path.join(out, 'shot.png'), fs.readFileSync(${JSON.stringify(path.join(repo, 'assets/app/Tutorial'))} + (words ? '/th/A3.png' : '/A3.png')));
`);
  fs.chmodSync(binary, 0o755);
  const run = spawnSync(process.execPath, [path.join(repo, 'tools/tutorial-shots.mjs'), '--binary', binary,
    '--journeys', journeys, '--out', out, '--languages', 'en,th'], { encoding: 'utf8' });
  assert.equal(run.status, 0, run.stderr);
  assert.deepEqual(fs.readFileSync(log, 'utf8').trim().split('\n'), ['0 "Hi!"', '10 "หวัดดี!"']);
  for (const file of ['B1.png', 'C2.png', 'th/C2.png']) assert.ok(fs.existsSync(path.join(out, file)), file);
  assert.ok(!fs.existsSync(path.join(out, 'th/B1.png')), 'the same as English: the app falls back to it');
  assert.match(run.stdout, /tutorial pictures of every language: [0-9.]+ MB/);
  fs.rmSync(dir, { recursive: true, force: true });
});
