// Prints the web build's load figures, from a cold start in headless chromium on localhost:
// time from navigation to the runtime being ready (code and resources downloaded and compiled)
// and to the menu's first frame (after the intro, as a child sees it), the bytes transferred by
// kind, and the WebAssembly memory at the menu.
//   node tools/web/figures.mjs [--root build-web/bin]
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { chromium } from 'playwright-core';

const repo = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
const i = process.argv.indexOf('--root');
const root = path.resolve(i > 0 ? process.argv[i + 1] : path.join(repo, 'build-web/bin'));
const journeys = path.join(repo, 'tests/web');

const server = spawn(process.execPath, [path.join(repo, 'tools/web/serve.mjs'), '--root', root,
  '--journeys', journeys, '--port', '0', '--while-stdin'], { stdio: ['pipe', 'pipe', 'inherit'] });
const address = await new Promise((resolve) => server.stdout.once('data', (d) => resolve(d.toString().trim())));
const browser = await chromium.launch({
  executablePath: execFileSync('sh', ['-c', 'command -v chromium']).toString().trim(),
  headless: true,
  args: ['--use-gl=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
         ...(process.getuid() === 0 ? ['--no-sandbox'] : [])],
});
try {
  const context = await browser.newContext({ viewport: { width: 540, height: 960 }, hasTouch: true });
  const page = await context.newPage();
  // Bytes by kind as the server sent them, each address once (the thread workers load the
  // app's script again, from the browser's cache).
  const bytes = {};
  const seen = new Set();
  context.on('response', (response) => {
    const name = new URL(response.url()).pathname;
    if (seen.has(name)) return;
    seen.add(name);
    const size = Number(response.headers()['content-length'] || 0);
    const kind = /\.wasm$/.test(name) ? 'code (wasm)' : /\.js$/.test(name) ? 'code (js)'
      : /\.data$/.test(name) ? 'resources (data, fonts included)' : 'page and journey';
    bytes[kind] = (bytes[kind] || 0) + size;
  });
  const started = Date.now();
  await page.goto(`${address}?play=first_menu_frame.pwscript`);
  await page.waitForFunction(() => window.pwResult !== undefined, null, { timeout: 120000 });
  const menu = (Date.now() - started) / 1000;
  const figures = await page.evaluate(() => ({
    runtime: window.pwTimes.runtime / 1000,
    memory: Module.HEAP8.length,
    result: window.pwResult,
  }));
  // The fonts' share of the resources package.
  let fonts = 0;
  const fontDir = path.join(root, 'resources/Fonts');
  if (fs.existsSync(fontDir)) for (const f of fs.readdirSync(fontDir)) fonts += fs.statSync(path.join(fontDir, f)).size;
  const mb = (n) => (n / 1e6).toFixed(1) + ' MB';
  console.log(`runtime ready (downloaded, compiled, resources unpacked): ${figures.runtime.toFixed(2)} s`);
  console.log(`first menu frame (intro included): ${menu.toFixed(2)} s${figures.result.code === 0 ? '' : ' (the run FAILED)'}`);
  let total = 0;
  for (const [kind, n] of Object.entries(bytes)) {
    total += n;
    console.log(`bytes ${kind}: ${mb(n)}`);
  }
  console.log(`  of which fonts in the resources: ${mb(fonts)}`);
  console.log(`bytes before the menu: ${mb(total)}`);
  console.log(`WebAssembly memory at the menu: ${mb(figures.memory)}`);
} finally {
  await browser.close();
  server.kill();
}
