// Prints how quickly the web app opens, in one run of headless chromium on localhost with the
// network throttled to 10 Mbit/s (the DevTools protocol's Network.emulateNetworkConditions):
// a cold start (an empty browser profile) and a warm second start (the app kept by its service
// worker), each from navigation to the menu's first frame, and the bytes that came over the
// network before the menu, by kind (code, each resource group, and the fonts inside them); then a
// cold start on localhost with no throttling. The targets are printed beside them.
//   node tools/web/start-figures.mjs [--root build-web/bin]
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { chromium } from 'playwright-core';

const repo = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
const i = process.argv.indexOf('--root');
const root = path.resolve(i > 0 ? process.argv[i + 1] : path.join(repo, 'build-web/bin'));
const bytesPerSecond = 10e6 / 8;

const server = spawn(process.execPath, [path.join(repo, 'tools/web/serve.mjs'), '--root', root,
  '--journeys', path.join(repo, 'tests/web'), '--port', '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
const address = await new Promise((resolve) => server.stdout.once('data', (d) => resolve(d.toString().trim())));
const browser = await chromium.launch({
  executablePath: execFileSync('sh', ['-c', 'command -v chromium']).toString().trim(),
  headless: true,
  args: ['--use-gl=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
         ...(process.getuid() === 0 ? ['--no-sandbox'] : [])],
});

// What a request's bytes are.
function kind(url) {
  const name = new URL(url).pathname;
  if (/\.(wasm|js)$/.test(name) && !/^\/pennywhim-(page|keep|groups)\.js$/.test(name)) return 'code';
  const group = /^\/groups\/(.*)\.data$/.exec(name);
  if (group) return 'resources: ' + group[1];
  return 'page, journey and group index';
}

// One start: seconds to the menu's first frame and the bytes the network carried meanwhile.
async function start(page, cdp) {
  let bytes = 0;
  const byKind = {};
  const urls = new Map();
  const sent = (event) => urls.set(event.requestId, event.request.url);
  const counted = (event) => {
    bytes += event.encodedDataLength;
    const k = kind(urls.get(event.requestId) || 'http://x/');
    byKind[k] = (byKind[k] || 0) + event.encodedDataLength;
  };
  cdp.on('Network.requestWillBeSent', sent);
  cdp.on('Network.loadingFinished', counted);
  const started = Date.now();
  await page.goto(`${address}?play=first_menu_frame.pwscript`);
  await page.waitForFunction(() => window.pwResult !== undefined, null, { timeout: 600000, polling: 100 });
  const seconds = (Date.now() - started) / 1000;
  cdp.off('Network.loadingFinished', counted);
  cdp.off('Network.requestWillBeSent', sent);
  const result = await page.evaluate(() => window.pwResult);
  if (result.code !== 0) throw new Error('the start did not reach the menu: ' + result.lines.slice(-3).join(' | '));
  return { seconds, bytes, byKind };
}

// The fonts each group carries, from the build's group index.
function fontsByGroup() {
  const index = JSON.parse(fs.readFileSync(path.join(root, 'groups/groups.json'), 'utf8'));
  const out = {};
  for (const [name, group] of Object.entries(index.groups)) {
    for (const [file, from, to] of group.files) {
      if (file.startsWith('/resources/Fonts/')) out[name] = (out[name] || 0) + (to - from);
    }
  }
  return out;
}

try {
  const context = await browser.newContext({ viewport: { width: 540, height: 960 }, hasTouch: true });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', {
    offline: false, latency: 0, downloadThroughput: bytesPerSecond, uploadThroughput: bytesPerSecond,
  });
  const cold = await start(page, cdp);
  // The worker fills its cache after the first start; the second start is after that.
  await page.evaluate(() => window.pwKeep.kept());
  await page.evaluate(async () => {
    const text = await (await fetch('service-worker.js')).text();
    const version = /const PW_VERSION = '(.*)';/.exec(text)[1];
    const files = JSON.parse(/const PW_FILES = (.*);/.exec(text)[1]);
    const cache = await caches.open('pennywhim-app-' + version);
    while ((await Promise.all(files.map((f) => cache.match(f)))).some((r) => !r)) {
      await new Promise((resolve) => setTimeout(resolve, 500));
    }
  });
  const warm = await start(page, cdp);
  const warmRuntime = await page.evaluate(() => window.pwTimes.runtime / 1000);
  const line = (what, value, target, ok) => console.log(`${what}: ${value} (target ${target}: ${ok ? 'met' : 'MISSED'})`);
  line('cold start to the menu at 10 Mbit/s', cold.seconds.toFixed(2) + ' s', 'under 6 s', cold.seconds < 6);
  line('warm second start to the menu', warm.seconds.toFixed(2) + ' s', 'under 1.5 s', warm.seconds < 1.5);
  line('bytes before the menu (cold)', (cold.bytes / 1e6).toFixed(1) + ' MB', 'under 12 MB', cold.bytes < 12e6);
  console.log(`  the warm start's runtime was ready at ${warmRuntime.toFixed(2)} s; the rest is the intro (a returning start's short animation, 0.4 s, with the menu loading under it)`);
  console.log(`bytes over the network on the warm start: ${(warm.bytes / 1e6).toFixed(2)} MB`);
  const fonts = fontsByGroup();
  for (const [what, n] of Object.entries(cold.byKind).sort()) {
    if (n < 5e3) continue;  // a background fetch the menu had just asked for
    const group = what.startsWith('resources: ') ? what.slice('resources: '.length) : null;
    const inside = group && fonts[group] ? ` (fonts in it: ${(fonts[group] / 1e6).toFixed(2)} MB before compression)` : '';
    console.log(`  before the menu, ${what}: ${(n / 1e6).toFixed(2)} MB${inside}`);
  }

  // A cold start on localhost at full speed, in a browser profile of its own.
  const fresh = await browser.newContext({ viewport: { width: 540, height: 960 }, hasTouch: true });
  const fast = await fresh.newPage();
  const fastCdp = await fresh.newCDPSession(fast);
  await fastCdp.send('Network.enable');
  const local = await start(fast, fastCdp);
  line('cold start to the menu on localhost, unthrottled', local.seconds.toFixed(2) + ' s', 'under 4 s', local.seconds < 4);
  const runtime = await fast.evaluate(() => (window.pwTimes.runtime / 1000).toFixed(2));
  console.log(`  of which the runtime was ready (code and shell downloaded, compiled, unpacked) at ${runtime} s`);
  await fresh.close();
} finally {
  await browser.close();
  server.kill();
}
