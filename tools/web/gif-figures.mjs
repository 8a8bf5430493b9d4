// Prints how long the scene's GIF save takes in the web build (headless chromium) and in the
// desktop build, on the same number of encoder threads, and the ratio of the two, pair by pair:
// both play tests/web/gif_save_figures.pwscript (a scene recorded for its whole 4 s, then saved),
// and the app prints what its save cost (PENNYWHIM_GIF_FIGURES). Target: the browser's save at
// most 2.5x the desktop's.
//   node tools/web/gif-figures.mjs [--root build-web/bin] [--desktop build/bin/pennywhim]
//                                  [--threads 4] [--pairs 3]
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { option, repo } from './command-line.mjs';

const root = path.resolve(option('--root', path.join(repo, 'build-web/bin')));
const desktop = path.resolve(option('--desktop', path.join(repo, 'build/bin/pennywhim')));
const threads = Number(option('--threads', '4'));
const pairs = Number(option('--pairs', '3'));
const journey = 'gif_save_figures.pwscript';
const target = 2.5;

// "pennywhim: GIF saved in S s on N threads: F frames of W x H (...)", as the app prints it.
function saved(text, where) {
  const m = /GIF saved in ([\d.]+) s on (\d+) threads: (\d+) frames of (\d+) x (\d+) \((.*)\)/.exec(text);
  if (!m) throw new Error(`${where}: the save printed no figures:\n${text.split('\n').slice(-8).join('\n')}`);
  return { seconds: Number(m[1]), threads: Number(m[2]), frames: Number(m[3]), size: `${m[4]} x ${m[5]}`,
           phases: m[6] };
}

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'pw-gif-figures-'));
function onDesktop(run) {
  const out = path.join(work, `desktop-${run}`);
  const result = spawnSync(desktop, ['--headless', '--mute', '--play', path.join(repo, 'tests/web', journey),
    '--play-out', out], {
    env: { ...process.env, PENNYWHIM_GIF_FIGURES: '1', PENNYWHIM_GIF_THREADS: String(threads) },
    encoding: 'utf8',
  });
  if (result.status !== 0) throw new Error(`desktop run failed:\n${result.stderr}`);
  return saved(result.stderr, 'desktop');
}
function inBrowser(run) {
  const out = path.join(work, `web-${run}`);
  const result = spawnSync(process.execPath, [path.join(repo, 'tools/web/run-journeys.mjs'), '--root', root,
    '--out', out, '--param', 'PENNYWHIM_GIF_FIGURES=1', '--param', `PENNYWHIM_GIF_THREADS=${threads}`, journey],
  { encoding: 'utf8' });
  if (result.status !== 0) throw new Error(`web run failed:\n${result.stdout}${result.stderr}`);
  return saved(fs.readFileSync(path.join(out, journey.replace(/\.pwscript$/, ''), 'log.txt'), 'utf8'), 'web');
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};
const range = (values) => `${Math.min(...values).toFixed(3)}..${Math.max(...values).toFixed(3)}`;
try {
  const rows = [];
  for (let run = 0; run < pairs; ++run) {
    const d = onDesktop(run);
    const w = inBrowser(run);
    if (d.threads !== w.threads) throw new Error(`the builds saved on ${d.threads} and ${w.threads} threads`);
    rows.push({ d, w, ratio: w.seconds / d.seconds });
    console.log(`pair ${run + 1}: desktop ${d.seconds.toFixed(3)} s, browser ${w.seconds.toFixed(3)} s, ` +
                `ratio ${(w.seconds / d.seconds).toFixed(2)} (${d.frames} and ${w.frames} frames of ` +
                `${d.size} and ${w.size})`);
    console.log(`  desktop: ${d.phases}\n  browser: ${w.phases}`);
  }
  const desk = rows.map((r) => r.d.seconds);
  const web = rows.map((r) => r.w.seconds);
  const ratios = rows.map((r) => r.ratio);
  console.log(`GIF save of the scene's 4 s recording on ${threads} encoder threads, ${pairs} pairs (median, range):`);
  console.log(`  desktop ${median(desk).toFixed(3)} s (${range(desk)})`);
  console.log(`  browser ${median(web).toFixed(3)} s (${range(web)})`);
  const ratio = median(ratios);
  console.log(`  browser / desktop ${ratio.toFixed(2)} (${range(ratios)}) (target at most ${target}: ` +
              `${ratio <= target ? 'met' : 'MISSED'})`);
} finally {
  fs.rmSync(work, { recursive: true, force: true });
}
