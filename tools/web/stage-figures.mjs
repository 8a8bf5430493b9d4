// Prints the busiest stage's figures in the web build (headless chromium) beside the desktop
// window build's, pair by pair in one run: the CPU per frame of a finger dragging a thing across
// the stage for 2 s (120 frames), the WebAssembly memory at the end (it only grows: the peak), and
// the time of the stage's 4 s GIF save on the same number of encoder threads, with the ratios
// against their targets. The stage (bench_busy_stage_record: 20 avatars of a full capture, 100 of
// each other kind, animated ones among them) is the data directory both start on, as the stage
// left last time: both play tests/web/stage_drag_figures.pwscript, which continues it.
// CPU: the desktop's is its whole process's (getrusage: every thread, Mesa's GL included); the
// browser's is its renderer and GPU processes' (Chromium's own count, SystemInfo.getProcessInfo),
// from the drag's first move to its release in both.
//   node tools/web/stage-figures.mjs [--root build-web/bin] [--desktop build/bin/pennywhim]
//        [--seeder build/bin/bench_busy_stage_record] [--threads 4] [--pairs 3]
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { option, repo } from './command-line.mjs';

const root = path.resolve(option('--root', path.join(repo, 'build-web/bin')));
const desktop = path.resolve(option('--desktop', path.join(repo, 'build/bin/pennywhim')));
const seeder = path.resolve(option('--seeder', path.join(repo, 'build/bin/bench_busy_stage_record')));
const threads = Number(option('--threads', '4'));
const pairs = Number(option('--pairs', '3'));
const journey = 'stage_drag_figures.pwscript';
const targets = { drag: 1.5, gif: 2.5, heap: 512 * 1048576 };

// The last (measured) drag's line, and the save's, as each build prints them.
function lastMatch(re, text, where, what) {
  const all = [...text.matchAll(re)];
  if (!all.length) throw new Error(`${where}: no ${what}:\n${text.split('\n').slice(-8).join('\n')}`);
  return all[all.length - 1];
}
// How the still-layer cache served the measured drag, as the app prints it.
function cacheOf(text) {
  const all = [...text.matchAll(/dragged \d+ frames in [\d.]+ s.*\((\d+) still-layer target draws, at most (\d+) rectangles a frame\)/g)];
  const m = all[all.length - 1];
  return m ? `${m[1]} target draws, at most ${m[2]} rectangles a frame` : 'no cache figures';
}
function saved(text, where) {
  const m = lastMatch(/GIF saved in ([\d.]+) s on (\d+) threads: (\d+) frames/g, text, where, 'GIF save figures');
  return { seconds: Number(m[1]), threads: Number(m[2]), frames: Number(m[3]) };
}

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'pw-stage-figures-'));
const seeds = path.join(work, 'seeds');
const seed = path.join(seeds, 'busy');
function walk(dir, prefix = '') {
  return fs.readdirSync(dir, { withFileTypes: true }).flatMap((e) =>
    e.isDirectory() ? walk(path.join(dir, e.name), prefix + e.name + '/') : [prefix + e.name]);
}

function onDesktop(run) {
  const data = path.join(work, `desktop-data-${run}`);
  fs.cpSync(seed, data, { recursive: true });
  const result = spawnSync('xvfb-run', ['-a', '-s', '-screen 0 700x1200x24', desktop, '--mute', '--play',
    path.join(repo, 'tests/web', journey), '--play-out', path.join(work, `desktop-${run}`)], {
    env: { ...process.env, PENNYWHIM_DATA_DIR: data, PENNYWHIM_DRAG_FIGURES: '1', PENNYWHIM_GIF_FIGURES: '1',
           PENNYWHIM_GIF_THREADS: String(threads) },
    encoding: 'utf8',
  });
  const text = result.stdout + result.stderr;
  if (result.status !== 0) throw new Error(`desktop run failed:\n${text}`);
  const drag = lastMatch(/dragged (\d+) frames in [\d.]+ s, process CPU ([\d.]+) ms a frame, main thread ([\d.]+)/g,
                         text, 'desktop', 'drag figures');
  return { dragMs: Number(drag[2]), frames: Number(drag[1]), mainMs: Number(drag[3]), cache: cacheOf(text), gif: saved(text, 'desktop') };
}
function inBrowser(run) {
  const out = path.join(work, `web-${run}`);
  const result = spawnSync(process.execPath, [path.join(repo, 'tools/web/run-journeys.mjs'), '--root', root,
    '--out', out, '--seeds', seeds, '--drag-figures', '--param', 'seed=busy', '--param', 'PENNYWHIM_DRAG_FIGURES=1', '--param', 'PENNYWHIM_GIF_FIGURES=1',
    '--param', `PENNYWHIM_GIF_THREADS=${threads}`, journey], { encoding: 'utf8' });
  if (result.status !== 0) throw new Error(`web run failed:\n${result.stdout}${result.stderr}`);
  const drag = lastMatch(/drag figures: (\d+) frames, CPU ([\d.]+) ms a frame \(([^)]*)\)/g, result.stdout, 'web',
                         'drag figures');
  const heap = lastMatch(/WebAssembly memory at the end: (\d+) bytes/g, result.stdout, 'web', 'memory figure');
  const log = fs.readFileSync(path.join(out, journey.replace(/\.pwscript$/, ''), 'log.txt'), 'utf8');
  return { dragMs: Number(drag[2]), frames: Number(drag[1]), split: drag[3],
           rendererMs: Number(/renderer ([\d.]+)/.exec(drag[3])[1]), heap: Number(heap[1]),
           cache: cacheOf(log), gif: saved(log, 'web') };
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};
const range = (values, digits = 3) =>
  `${Math.min(...values).toFixed(digits)}..${Math.max(...values).toFixed(digits)}`;
const verdict = (value, target) => `target at most ${target}: ${value <= target ? 'met' : 'MISSED'}`;
try {
  const seeded = spawnSync(seeder, [seed, '--animated'], { encoding: 'utf8' });
  if (seeded.status !== 0) throw new Error(`the busiest stage was not written:\n${seeded.stderr}`);
  fs.writeFileSync(path.join(seed, 'files.json'), JSON.stringify(walk(seed)));
  const rows = [];
  for (let run = 0; run < pairs; ++run) {
    const d = onDesktop(run);
    const w = inBrowser(run);
    if (d.gif.threads !== w.gif.threads) throw new Error(`the builds saved on ${d.gif.threads} and ${w.gif.threads} threads`);
    if (d.frames !== w.frames) throw new Error(`the drags took ${d.frames} and ${w.frames} frames`);
    rows.push({ d, w, drag: w.dragMs / d.dragMs, gif: w.gif.seconds / d.gif.seconds });
    console.log(`pair ${run + 1}: drag ${d.dragMs.toFixed(2)} ms desktop, ${w.dragMs.toFixed(2)} ms browser ` +
                `(${w.split}), ratio ${(w.dragMs / d.dragMs).toFixed(2)}; GIF ${d.gif.seconds.toFixed(3)} s ` +
                `desktop, ${w.gif.seconds.toFixed(3)} s browser (${d.gif.frames} and ${w.gif.frames} frames), ` +
                `ratio ${(w.gif.seconds / d.gif.seconds).toFixed(2)}; WebAssembly memory ` +
                `${(w.heap / 1048576).toFixed(0)} MiB`);
    console.log(`  the app's own thread apart from GL rasterising: desktop main thread ${d.mainMs.toFixed(2)} ms, ` +
                `browser renderer ${w.rendererMs.toFixed(2)} ms; still-layer cache in the drag: desktop ${d.cache}; ` +
                `browser ${w.cache}`);
  }
  const col = (f) => rows.map(f);
  console.log(`the busiest stage, ${pairs} pairs (median, range):`);
  console.log(`  CPU per dragged frame (${rows[0].d.frames} frames): desktop ${median(col((r) => r.d.dragMs)).toFixed(2)} ms ` +
              `(${range(col((r) => r.d.dragMs), 2)}), browser ${median(col((r) => r.w.dragMs)).toFixed(2)} ms ` +
              `(${range(col((r) => r.w.dragMs), 2)})`);
  const drag = median(col((r) => r.drag));
  console.log(`  browser / desktop ${drag.toFixed(2)} (${range(col((r) => r.drag), 2)}) (${verdict(drag, targets.drag)})`);
  const own = median(col((r) => r.w.rendererMs / r.d.mainMs));
  console.log(`  without GL rasterising (browser renderer process / desktop main thread): ` +
              `${median(col((r) => r.w.rendererMs)).toFixed(2)} / ${median(col((r) => r.d.mainMs)).toFixed(2)} ms, ` +
              `ratio ${own.toFixed(2)} (${range(col((r) => r.w.rendererMs / r.d.mainMs), 2)})`);
  const heap = Math.max(...col((r) => r.w.heap));
  console.log(`  WebAssembly memory peak ${(heap / 1048576).toFixed(0)} MiB (${heap <= targets.heap ? 'under' : 'OVER'} 512 MiB)`);
  console.log(`  GIF save of its 4 s on ${threads} encoder threads: desktop ${median(col((r) => r.d.gif.seconds)).toFixed(3)} s ` +
              `(${range(col((r) => r.d.gif.seconds))}), browser ${median(col((r) => r.w.gif.seconds)).toFixed(3)} s ` +
              `(${range(col((r) => r.w.gif.seconds))})`);
  const gif = median(col((r) => r.gif));
  console.log(`  browser / desktop ${gif.toFixed(2)} (${range(col((r) => r.gif), 2)}) (${verdict(gif, targets.gif)})`);
} finally {
  fs.rmSync(work, { recursive: true, force: true });
}
