// Plays journeys in the web build, in Debian's chromium, headless, with real touches: the page
// (?play=NAME) runs the journey, and each tap or drag of it comes here (window.pwTouch) and goes
// back into the page through the DevTools protocol's Input.dispatchTouchEvent.
//   node tools/web/run-journeys.mjs [--root build-web/bin] [--out DIR] [--param KEY=VALUE]... NAME.pwscript ...
//   A name "+NAME.pwscript" is played after reloading the page of the journey before it, on the
//   same browser storage (works kept across a reload). Each --param KEY=VALUE goes into the
//   page's address, and so into the app's environment when KEY starts with PENNYWHIM_.
// Prints "NAME: passed" or the journey's "FILE:LINE: command: why"; exits 1 when any failed.
// Journey files are looked up in tests/journeys/, then tests/web/.
//   --seeds DIR serves DIR's folders as seeds (a journey starts on one with --param seed=NAME).
//   --drag-figures prints, for each drag, the CPU the page's renderer and GPU processes spent
//   from its first move to its release (Chromium's own count, SystemInfo.getProcessInfo) a frame.
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { chromium } from 'playwright-core';
import { args, option, repo } from './command-line.mjs';

const root = path.resolve(option('--root', path.join(repo, 'build-web/bin')));
const out = path.resolve(option('--out', path.join(repo, 'build-web/journeys')));
const timeoutSeconds = Number(option('--timeout', '900'));
const seeds = option('--seeds', null);
const dragFigures = args.includes('--drag-figures');
if (dragFigures) args.splice(args.indexOf('--drag-figures'), 1);
const params = [];
for (let at = args.indexOf('--param'); at >= 0; at = args.indexOf('--param')) {
  const [key, ...value] = (args[at + 1] || '').split('=');
  params.push(`&${encodeURIComponent(key)}=${encodeURIComponent(value.join('='))}`);
  args.splice(at, 2);
}
const names = args;
if (!names.length) {
  console.error('usage: run-journeys.mjs [--root DIR] [--out DIR] [--param KEY=VALUE]... NAME.pwscript ...');
  process.exit(2);
}

// The journeys are served from one folder: tests/journeys and tests/web side by side.
const served = path.join(out, 'served');
fs.mkdirSync(served, { recursive: true });
for (const dir of ['tests/journeys', 'tests/web']) {
  for (const file of fs.readdirSync(path.join(repo, dir))) {
    if (file.endsWith('.pwscript')) fs.copyFileSync(path.join(repo, dir, file), path.join(served, file));
  }
}

function findChromium() {
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch { /* next */ }
  }
  throw new Error('no chromium on PATH (tools/setup.sh installs Debian\'s)');
}

async function startServer() {
  const server = spawn(process.execPath, [path.join(repo, 'tools/web/serve.mjs'), '--root', root,
    '--journeys', served, '--port', '0', '--while-stdin', ...(seeds ? ['--seeds', path.resolve(seeds)] : [])], { stdio: ['pipe', 'pipe', 'inherit'] });
  const address = await new Promise((resolve, reject) => {
    server.stdout.once('data', (d) => resolve(d.toString().trim()));
    server.once('exit', (code) => reject(new Error('server ended: ' + code)));
  });
  return { server, address };
}

const touchTypes = { down: 'touchStart', move: 'touchMove', up: 'touchEnd' };

// Seconds of CPU each kind of Chromium process has spent ({renderer, gpu, ...}); one page is open.
let browserCdp = null;
async function processCpu() {
  const { processInfo } = await browserCdp.send('SystemInfo.getProcessInfo');
  const cpu = {};
  for (const p of processInfo) cpu[p.type.toLowerCase()] = (cpu[p.type.toLowerCase()] || 0) + p.cpuTime;
  return cpu;
}
let drag = null;
async function dragFigure(phase) {
  if (phase === 'down') {
    drag = { moves: 0, start: null };
  } else if (phase === 'move' && drag) {
    if (drag.moves++ === 0) drag.start = await processCpu();
  } else if (phase === 'up' && drag && drag.moves) {
    const end = await processCpu();
    const spent = (type) => ((end[type] || 0) - (drag.start[type] || 0)) * 1000 / drag.moves;
    console.log(`  drag figures: ${drag.moves} frames, CPU ${(spent('renderer') + spent('gpu')).toFixed(3)} ` +
                `ms a frame (renderer ${spent('renderer').toFixed(3)}, GPU ${spent('gpu').toFixed(3)}, ` +
                `browser ${spent('browser').toFixed(3)})`);
    drag = null;
  }
}

async function openPage(context) {
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await page.exposeFunction('pwTouch', async (phase, x, y) => {
    if (process.env.PW_WEB_DEBUG) console.error(`touch ${phase} ${x.toFixed(1)} ${y.toFixed(1)}`);
    if (dragFigures) await dragFigure(phase);
    await cdp.send('Input.dispatchTouchEvent', {
      type: touchTypes[phase],
      touchPoints: phase === 'up' ? [] : [{ x, y, id: 1, radiusX: 4, radiusY: 4, force: 1 }],
    });
  });
  // An error the page did not handle ends the journey with it.
  // What the app keeps or shares leaves the page as a download (platform/share/HandOff.h).
  page.on('download', (download) => console.log(`  download: ${download.suggestedFilename()}`));
  page.on('pageerror', (error) => {
    console.error('page error: ' + error.message + (process.env.PW_WEB_DEBUG ? '\n' + error.stack : ''));
    page.evaluate((message) => {
      if (window.pwResult === undefined) window.pwResult = { code: 3, lines: (window.pwLog || []).concat(['page error: ' + message]) };
    }, error.message).catch(() => {});
  });
  return page;
}

async function play(page, address, name, reload) {
  const url = `${address}?play=${encodeURIComponent(name)}&PENNYWHIM_GATE_DRAWS=0${params.join('')}`;
  const started = Date.now();
  if (reload) {
    await page.goto('about:blank');
  }
  await page.goto(url);
  try {
    await page.waitForFunction(() => window.pwResult !== undefined, null,
      { timeout: timeoutSeconds * 1000, polling: 250 });
  } catch (error) {
    fs.mkdirSync(out, { recursive: true });
    await page.screenshot({ path: path.join(out, name + '-timeout.png') }).catch(() => {});
    const lines = await page.evaluate(() => window.pwLog || []).catch(() => []);
    throw new Error(`no outcome within ${timeoutSeconds} s; last lines: ${lines.slice(-5).join(' | ')}`);
  }
  const result = await page.evaluate(() => window.pwResult);
  // WebAssembly memory only grows, so its size at the end is the run's peak.
  const memory = await page.evaluate(() => (window.Module && Module.HEAP8 ? Module.HEAP8.length : 0))
    .catch(() => 0);
  // The journey's shots and failure files, out of the page's memory file system.
  const dir = path.join(out, name.replace(/\.pwscript$/, '') + (reload ? '-reloaded' : ''));
  fs.rmSync(dir, { recursive: true, force: true });
  fs.mkdirSync(dir, { recursive: true });
  const files = await page.evaluate(() => {
    const taken = {};
    const walk = (at, prefix) => {
      for (const entry of Module.FS.readdir(at)) {
        if (entry === '.' || entry === '..' || entry === 'run') continue;
        const full = at + '/' + entry;
        if (Module.FS.isDir(Module.FS.stat(full).mode)) walk(full, prefix + entry + '/');
        else taken[prefix + entry] = Array.from(Module.FS.readFile(full));
      }
    };
    try { walk('/journey/out', ''); } catch (e) { /* no output */ }
    return taken;
  }).catch(() => ({}));
  for (const [file, bytes] of Object.entries(files)) {
    fs.mkdirSync(path.dirname(path.join(dir, file)), { recursive: true });
    fs.writeFileSync(path.join(dir, file), Buffer.from(bytes));
  }
  fs.writeFileSync(path.join(dir, 'log.txt'), result.lines.join('\n') + '\n');
  const seconds = ((Date.now() - started) / 1000).toFixed(1);
  // A failed step says so in its line; Asyncify does not carry main's exit code back.
  const why = result.lines.filter((l) => /\.pwscript:\d+:/.test(l));
  if (result.code === 0 && !why.length) {
    console.log(`${name}${reload ? ' (after a reload)' : ''}: passed in ${seconds} s, ` +
                `memory ${(memory / 1048576).toFixed(0)} MiB (${dir})`);
    if (dragFigures) console.log(`  WebAssembly memory at the end: ${memory} bytes`);
    return true;
  }
  console.log(`${name}: FAILED (exit ${result.code}) in ${seconds} s (${dir})`);
  for (const line of why.length ? why : result.lines.slice(-10)) console.log('  ' + line);
  return false;
}

const { server, address } = await startServer();
const browser = await chromium.launch({
  executablePath: findChromium(),
  headless: true,
  args: ['--use-gl=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
         ...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [])],
});
if (dragFigures) browserCdp = await browser.newBrowserCDPSession();
let failed = 0;
try {
  let context = null;
  let page = null;
  for (const entry of names) {
    const reload = entry.startsWith('+');
    const name = reload ? entry.slice(1) : entry;
    if (!reload || !page) {
      if (context) await context.close();
      // A portrait phone-sized page that takes touches.
      context = await browser.newContext({ viewport: { width: 540, height: 960 }, hasTouch: true,
                                           isMobile: false });
      page = await openPage(context);
    }
    try {
      if (!(await play(page, address, name, reload))) ++failed;
    } catch (error) {
      ++failed;
      console.log(`${name}: FAILED: ${error.message.split('\n')[0]}`);
    }
  }
} finally {
  await browser.close();
  server.kill();
}
console.log(`${names.length - failed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
