#!/usr/bin/env node
// Makes the tutorial windows' screenshots from the app itself: each journey in
// tools/tutorial-shots/<page>.pwscript (A1..A7 avatar, B1..B11 scene, C1..C7 studio) drives the real
// binary headless with the UI driver (`pennywhim --play`) to the state its page explains and ends
// with `shot shot.png`; the shot is framed to the journey's "# frame" rectangle, widened or heightened
// to the picture area's shape, scaled to it and written as a palette PNG of 64 colours to
// assets/app/Tutorial/<page>.png for English and assets/app/Tutorial/<code>/<page>.png for each
// other language ("ja", "th", ... as the text tables name them), which the app cook family packs
// as the sprites "Tutorial/<page>" and "Tutorial/<code>/<page>".
//
//   node tools/tutorial-shots.mjs [--binary build/bin/pennywhim] [--only A1,B7] [--keep DIR]
//                                 [--journeys DIR] [--out DIR] [--languages en,ja,th]
//
// --keep keeps the whole screens too; --journeys and --out replace the two folders above;
// --languages takes some of the 14 languages (default: all).
//
// Each journey runs on a fresh data directory whose preferences mark every tutorial as seen (so
// the window does not open over the screen being shot), in the page's language, without sound.
// What a journey types ("type" lines: titles, bubbles) is typed in that language, from
// tools/tutorial-shots/typed.json. A journey whose run fails leaves its old picture alone and is
// named at the end; the exit status is 1 then. The pictures of all languages together must stay
// under the budget the app cook family checks (TUTORIAL_BUDGET there); the tool prints the total.
//
// Journey header lines:
//   # start SCREEN     the screen the app opens on (--screen; default: the intro, as a child starts)
//   # frame X Y W H    the part of the screen to show, as fractions of its width and height from the
//                      top-left corner (default: the whole screen)
//   # fit              show the frame whole instead of growing it: a tall part of the portrait screen
//                      (a list with its tab bar) is scaled to the picture's height and centred on a
//                      plain backdrop
//   # seed NAME        start on the works that tools/tutorial-shots/seeds/NAME.pwscript made: that
//                      journey runs once per call, through the app itself (saved avatars, scenes,
//                      movies), and each page that names it starts on a copy of its data directory
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { spawnSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { blit, createImage, crop, decodePng, encodePng } from './cook/lib/index.mjs';

const HERE = path.dirname(fileURLToPath(import.meta.url));
const REPO = path.dirname(HERE);
const JOURNEYS = path.join(HERE, 'tutorial-shots');
const OUT_DIR = path.join(REPO, 'assets/app/Tutorial');
const SEEDS = 'seeds';
const TYPED = 'typed.json';
// Fewer colours than this show banding on the sky and the cards; more cost size in every language.
const PALETTE_COLOURS = 64;
// The picture area of Prefab/Tutorial_Window (Img_Capture); the app cook family checks the size.
export const SHOT_SIZE = [800, 560];

function parseArgs(argv) {
  const args = { binary: path.join(REPO, 'build/bin/pennywhim'), only: null, keep: null,
                 journeys: JOURNEYS, out: OUT_DIR, languages: null };
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i];
    if (a === '--binary') args.binary = argv[++i];
    else if (a === '--only') args.only = new Set(argv[++i].split(','));
    else if (a === '--keep') args.keep = argv[++i];
    else if (a === '--journeys') args.journeys = argv[++i];
    else if (a === '--out') args.out = argv[++i];
    else if (a === '--languages') args.languages = new Set(argv[++i].split(','));
    else throw new Error(`unknown argument ${a}`);
  }
  return args;
}

// The "# frame" rectangle in pixels of a width x height screen, grown to the picture's shape
// around its centre and kept on the screen.
export function frameRect(header, width, height, [pw, ph] = SHOT_SIZE) {
  const [fx, fy, fw, fh] = header ?? [0, 0, 1, 1];
  const cx = (fx + fw / 2) * width, cy = (fy + fh / 2) * height;
  let w = fw * width, h = fh * height;
  const want = pw / ph;
  if (w / h < want) w = h * want;
  else h = w / want;
  // Too big for the screen: shrink to fit, keeping the shape.
  const fit = Math.min(1, width / w, height / h);
  w *= fit;
  h *= fit;
  const x = Math.min(Math.max(0, cx - w / 2), width - w);
  const y = Math.min(Math.max(0, cy - h / 2), height - h);
  return { x: Math.round(x), y: Math.round(y), w: Math.round(w), h: Math.round(h) };
}

// Area-averaging resample (every source pixel counts by the part of it a target pixel covers), so
// thin outlines survive the downscale.
export function resample(img, tw, th) {
  const out = createImage(tw, th);
  const sx = img.width / tw, sy = img.height / th;
  for (let ty = 0; ty < th; ty++) {
    const y0 = ty * sy, y1 = y0 + sy;
    for (let tx = 0; tx < tw; tx++) {
      const x0 = tx * sx, x1 = x0 + sx;
      const acc = [0, 0, 0, 0];
      let total = 0;
      for (let y = Math.floor(y0); y < Math.ceil(y1); y++) {
        const wy = Math.min(y + 1, y1) - Math.max(y, y0);
        for (let x = Math.floor(x0); x < Math.ceil(x1); x++) {
          const wx = Math.min(x + 1, x1) - Math.max(x, x0);
          const wgt = wx * wy;
          const i = (Math.min(y, img.height - 1) * img.width + Math.min(x, img.width - 1)) * 4;
          for (let c = 0; c < 4; c++) acc[c] += img.data[i + c] * wgt;
          total += wgt;
        }
      }
      const o = (ty * tw + tx) * 4;
      for (let c = 0; c < 4; c++) out.data[o + c] = Math.round(acc[c] / total);
    }
  }
  return out;
}

export function parseStart(script, file) {
  const m = script.match(/^#\s*start\s+(.+)$/m);
  if (!m) return null;
  const screen = m[1].trim();
  if (!/^0[1-6]\.[A-Za-z]+$/.test(screen)) throw new Error(`${file}: "# start" wants a screen name such as 04.Scene`);
  return screen;
}

// The backdrop of a fitted frame: the cream of the app's windows.
const BACKDROP = [255, 250, 242, 255];

export function parseFit(script) {
  return /^#\s*fit\s*$/m.test(script);
}

// The frame rectangle in pixels as written, kept on the screen.
export function exactRect(header, width, height) {
  const [fx, fy, fw, fh] = header ?? [0, 0, 1, 1];
  const x = Math.round(fx * width), y = Math.round(fy * height);
  return { x, y, w: Math.min(width - x, Math.round(fw * width)), h: Math.min(height - y, Math.round(fh * height)) };
}

// `img` scaled to fit inside the picture, keeping its shape, centred on the backdrop.
export function fitInto(img, [pw, ph] = SHOT_SIZE) {
  const k = Math.min(pw / img.width, ph / img.height);
  const w = Math.max(1, Math.round(img.width * k)), h = Math.max(1, Math.round(img.height * k));
  const out = createImage(pw, ph);
  for (let i = 0; i < out.data.length; i += 4) out.data.set(BACKDROP, i);
  blit(out, resample(img, w, h), Math.floor((pw - w) / 2), Math.floor((ph - h) / 2));
  return out;
}

export function parseSeed(script, file) {
  const m = script.match(/^#\s*seed\s+(.+)$/m);
  if (!m) return null;
  const name = m[1].trim();
  if (!/^[A-Za-z0-9_-]+$/.test(name)) throw new Error(`${file}: "# seed" wants the name of a journey in ${SEEDS}/`);
  return name;
}

export function parseFrame(script, file) {
  const m = script.match(/^#\s*frame\s+(.+)$/m);
  if (!m) return null;
  const values = m[1].trim().split(/\s+/).map(Number);
  const ok = values.length === 4 && values.every((v) => v >= 0 && v <= 1) &&
             values[2] > 0 && values[3] > 0 && values[0] + values[2] <= 1 && values[1] + values[3] <= 1;
  if (!ok) throw new Error(`${file}: "# frame X Y W H" wants four fractions of the screen`);
  return values;
}

const SHOT = 'shot.png';

// The app's languages in index order, with the codes their text tables carry.
export function appLanguages(repo = REPO) {
  const languages = [];
  for (let index = 0; index < 14; index++) {
    const table = JSON.parse(fs.readFileSync(path.join(repo, `assets/app/Text/Language_${index}.json`), 'utf8'));
    languages.push({ index, code: table.code });
  }
  return languages;
}

// Where a page's picture goes: English at the top of the folder (the fallback of every other
// language), the others in a folder named by their code.
export function shotPath(outDir, code, page) {
  return code === 'en' ? path.join(outDir, `${page}.png`) : path.join(outDir, code, `${page}.png`);
}

// The journey with each `type "TEXT"` line typed in the language `code`, from the table
// { "TEXT": { "ja": "...", ... } }; English and texts the table lacks are typed as written.
export function localizeTyping(script, typed, code) {
  return script.replace(/^(\s*type\s+)"([^"]*)"/gm, (line, head, text) => {
    const said = typed[text]?.[code];
    if (code !== 'en' && typed[text] && !said) throw new Error(`${TYPED}: no ${code} for "${text}"`);
    return said ? `${head}"${said}"` : line;
  });
}

// A palette PNG of the picture (pngquant, without dithering, which compresses far better on flat
// cartoon colours than it would gain in looks).
function palettePng(rgbaPng) {
  const run = spawnSync('pngquant', ['--nofs', '--speed', '1', '--strip', String(PALETTE_COLOURS), '-'],
                        { input: rgbaPng, maxBuffer: 64 << 20 });
  if (run.error) throw new Error(`pngquant: ${run.error.message} (tools/setup.sh installs it)`);
  if (run.status !== 0) throw new Error(`pngquant: exit ${run.status}: ${run.stderr}`);
  return run.stdout;
}

// Runs one journey in `work` (data/ and out/ below it), from a copy of `seedData` when given.
function play(binary, file, start, work, seedData, language, typed) {
  const data = path.join(work, 'data');
  const out = path.join(work, 'out');
  if (seedData) fs.cpSync(seedData, data, { recursive: true });
  else fs.mkdirSync(data);
  fs.writeFileSync(path.join(data, 'Preferences.json'),
                   JSON.stringify({ ATutorial: false, STutorial: false, MTutorial: false,
                                    Language: language.index }));
  // The journey typed in the page's language, under its own name (the run reports by it).
  const journey = path.join(work, path.basename(file));
  fs.writeFileSync(journey, localizeTyping(fs.readFileSync(file, 'utf8'), typed, language.code));
  const env = { ...process.env, PENNYWHIM_DATA_DIR: data, PENNYWHIM_GALLERY_DIR: path.join(work, 'gallery'),
                SDL_VIDEODRIVER: 'dummy', SDL_RENDER_DRIVER: 'software', SDL_AUDIODRIVER: 'dummy' };
  for (const xdg of ['XDG_DATA_HOME', 'XDG_CONFIG_HOME', 'XDG_CACHE_HOME']) {
    env[xdg] = path.join(work, xdg.toLowerCase());
  }
  const argv = ['--headless', '--mute', '--locale', 'en_US', '--play', journey, '--play-out', out];
  if (start) argv.push('--screen', start);
  const run = spawnSync(binary, argv, { env, encoding: 'utf8', timeout: 240000 });
  if (run.error) return { error: run.error.message };
  if (run.status !== 0) return { error: `exit ${run.status}: ${(run.stderr || '').trim().split('\n').slice(-3).join(' | ')}` };
  return { data, out };
}

// The data directory a seed journey leaves, made once per call of the tool.
// The works are made in each language, so their titles and bubbles read in it.
function seedData(binary, journeys, name, seeds, scratch, language, typed) {
  const key = `${language.code}/${name}`;
  if (!seeds.has(key)) {
    const file = path.join(journeys, SEEDS, `${name}.pwscript`);
    if (!fs.existsSync(file)) {
      seeds.set(key, { error: `no seed journey ${SEEDS}/${name}.pwscript` });
    } else {
      const work = fs.mkdtempSync(path.join(scratch, `seed-${language.code}-${name}-`));
      const script = fs.readFileSync(file, 'utf8');
      const run = play(binary, file, parseStart(script, file), work, null, language, typed);
      seeds.set(key, run.error ? { error: `seed ${name}: ${run.error}` } : { data: run.data });
    }
  }
  return seeds.get(key);
}

function runJourney(binary, name, file, start, keep, seed, language, typed) {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), `pennywhim-shot-${name}-`));
  try {
    const run = play(binary, file, start, work, seed, language, typed);
    if (run.error) return run;
    const shot = path.join(run.out, SHOT);
    if (!fs.existsSync(shot)) return { error: `the journey took no "shot ${SHOT}"` };
    const bytes = fs.readFileSync(shot);
    if (keep) fs.copyFileSync(shot, path.join(keep, `${language.code}_${name}_screen.png`));
    return { bytes };
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }
}

function main() {
  const args = parseArgs(process.argv.slice(2));
  if (!fs.existsSync(args.binary)) throw new Error(`${args.binary}: no such binary (build first)`);
  if (args.keep) fs.mkdirSync(args.keep, { recursive: true });
  fs.mkdirSync(args.out, { recursive: true });
  const names = fs.readdirSync(args.journeys).filter((f) => f.endsWith('.pwscript'))
    .map((f) => f.replace(/\.pwscript$/, '')).filter((n) => !args.only || args.only.has(n)).sort();
  const languages = appLanguages().filter((l) => !args.languages || args.languages.has(l.code));
  if (args.languages && languages.length !== args.languages.size) throw new Error('--languages: unknown language code');
  const typedFile = path.join(args.journeys, TYPED);
  args.typed = fs.existsSync(typedFile) ? JSON.parse(fs.readFileSync(typedFile, 'utf8')) : {};
  const failed = [];
  const seeds = new Map();
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'pennywhim-shot-seeds-'));
  try {
    for (const language of languages) {
      for (const name of names) {
        const file = path.join(args.journeys, `${name}.pwscript`);
        const error = shoot(args, name, file, seeds, scratch, language);
        if (error) failed.push(`${language.code} ${name}: ${error}`);
      }
    }
  } finally {
    fs.rmSync(scratch, { recursive: true, force: true });
  }
  const dropped = dropCopiesOfEnglish(args.out);
  if (dropped) console.log(`${dropped} pictures show no words and are the English ones: left to the fallback`);
  console.log(`tutorial pictures of every language: ${(folderBytes(args.out) / 1e6).toFixed(2)} MB`);
  if (failed.length) {
    console.error(`tutorial shots not made (${failed.length} of ${names.length * languages.length}):\n  ${failed.join('\n  ')}`);
    process.exit(1);
  }
}

// A page whose screen shows no words looks the same in every language; the app falls back to the
// English picture, so a copy would only cost room. Returns how many were removed.
export function dropCopiesOfEnglish(outDir) {
  let dropped = 0;
  for (const e of fs.readdirSync(outDir, { withFileTypes: true })) {
    if (!e.isDirectory()) continue;
    for (const f of fs.readdirSync(path.join(outDir, e.name))) {
      const own = path.join(outDir, e.name, f);
      const english = path.join(outDir, f);
      if (fs.existsSync(english) && fs.readFileSync(own).equals(fs.readFileSync(english))) {
        fs.rmSync(own, { force: true });
        dropped++;
      }
    }
  }
  return dropped;
}

function folderBytes(dir) {
  let total = 0;
  for (const e of fs.readdirSync(dir, { withFileTypes: true })) {
    const p = path.join(dir, e.name);
    total += e.isDirectory() ? folderBytes(p) : e.name.endsWith('.png') ? fs.statSync(p).size : 0;
  }
  return total;
}

// Makes one page's picture; why not, or null.
function shoot(args, name, file, seeds, scratch, language) {
  const script = fs.readFileSync(file, 'utf8');
  const header = parseFrame(script, file);
  const seedName = parseSeed(script, file);
  let seed = null;
  if (seedName) {
    const made = seedData(args.binary, args.journeys, seedName, seeds, scratch, language, args.typed);
    if (made.error) return made.error;
    seed = made.data;
  }
  const result = runJourney(args.binary, name, file, parseStart(script, file), args.keep, seed, language,
                            args.typed);
  if (result.error) return result.error;
  const screen = decodePng(result.bytes);
  const fit = parseFit(script);
  const r = (fit ? exactRect : frameRect)(header, screen.width, screen.height);
  const part = crop(screen, r.x, r.y, r.w, r.h);
  const picture = fit ? fitInto(part) : resample(part, SHOT_SIZE[0], SHOT_SIZE[1]);
  const target = shotPath(args.out, language.code, name);
  fs.mkdirSync(path.dirname(target), { recursive: true });
  const bytes = palettePng(encodePng(picture));
  fs.writeFileSync(target, bytes);
  console.log(`${language.code} ${name}: ${screen.width} x ${screen.height} screen, [${r.x}, ${r.y}, ${r.w}, ${r.h}] -> ${SHOT_SIZE.join(' x ')}, ${bytes.length} bytes`);
  return null;
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  try {
    main();
  } catch (e) {
    console.error(`tutorial-shots: ${e.message}`);
    process.exit(1);
  }
}
