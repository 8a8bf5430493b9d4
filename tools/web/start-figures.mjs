// Prints how quickly the web app opens, in one run of headless chromium on localhost with the
// network throttled to 10 Mbit/s (the DevTools protocol's Network.emulateNetworkConditions):
// a cold start (an empty browser profile) and a warm second start (the app kept by its service
// worker), each from navigation to the menu's first frame, and the bytes that came over the
// network before the menu. The targets are printed beside them.
//   node tools/web/start-figures.mjs [--root build-web/bin]
import { spawn, execFileSync } from 'node:child_process';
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

// One start: seconds to the menu's first frame and the bytes the network carried meanwhile.
async function start(page, cdp) {
  let bytes = 0;
  const counted = (event) => { bytes += event.encodedDataLength; };
  cdp.on('Network.loadingFinished', counted);
  const started = Date.now();
  await page.goto(`${address}?play=first_menu_frame.pwscript`);
  await page.waitForFunction(() => window.pwResult !== undefined, null, { timeout: 600000, polling: 100 });
  const seconds = (Date.now() - started) / 1000;
  cdp.off('Network.loadingFinished', counted);
  const result = await page.evaluate(() => window.pwResult);
  if (result.code !== 0) throw new Error('the start did not reach the menu: ' + result.lines.slice(-3).join(' | '));
  return { seconds, bytes };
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
  const line = (what, value, target, ok) => console.log(`${what}: ${value} (target ${target}: ${ok ? 'met' : 'MISSED'})`);
  line('cold start to the menu at 10 Mbit/s', cold.seconds.toFixed(2) + ' s', 'under 6 s', cold.seconds < 6);
  line('warm second start to the menu', warm.seconds.toFixed(2) + ' s', 'under 1.5 s', warm.seconds < 1.5);
  line('bytes before the menu (cold)', (cold.bytes / 1e6).toFixed(1) + ' MB', 'under 12 MB', cold.bytes < 12e6);
  console.log(`bytes over the network on the warm start: ${(warm.bytes / 1e6).toFixed(2)} MB`);
} finally {
  await browser.close();
  server.kill();
}
