// The web build as an app a family keeps, tested in Debian's chromium, headless:
//   offline     the second load opens the menu with the server stopped
//   update      a new build waits until every tab of the old one is closed, and leaves the works
//   install     chromium's own installability check finds nothing missing
//   two-tabs    a second tab says the app is open elsewhere, starts nothing, and starts once the
//               first one is closed
//   hidden      the tab hidden writes the work in progress at once; shown again, the screen goes on
//   screen-first  on a cold cache, the first work screen's art arrives behind the loading screen's
//               bar, which shows its bytes, and the screens open with their pictures
//   offline-screen  the groups fetched in the background after a first visit open a work screen
//               with the server stopped
//   node tools/web/app-tests.mjs [--root build-web/bin] [--out DIR] [NAME ...]
// Prints "NAME: passed" or what failed; exits 1 when any failed.
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  if (i < 0) return fallback;
  const value = args[i + 1];
  args.splice(i, 2);
  return value;
};
const repo = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
const root = path.resolve(option('--root', path.join(repo, 'build-web/bin')));
const out = path.resolve(option('--out', path.join(repo, 'build-web/app-tests')));
const journeys = path.join(repo, 'tests/web');
const timeout = 300000;

function startServer(serveRoot = root) {
  const server = spawn(process.execPath, [path.join(repo, 'tools/web/serve.mjs'), '--root', serveRoot,
    '--journeys', journeys, '--port', '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve, reject) => {
    server.stdout.once('data', (d) => resolve({ server, address: d.toString().trim() }));
    server.once('exit', (code) => reject(new Error('server ended: ' + code)));
  });
}

function stopServer(server) {
  return new Promise((resolve) => {
    if (server.exitCode !== null || server.signalCode !== null) return resolve();
    server.once('exit', resolve);
    server.kill();
  });
}

const browserPath = execFileSync('sh', ['-c', 'command -v chromium']).toString().trim();
const browserArgs = ['--use-gl=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
                     ...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [])];
const browser = await chromium.launch({ executablePath: browserPath, headless: true, args: browserArgs });
const newContext = (extra = {}) => browser.newContext({ viewport: { width: 540, height: 960 },
                                                        hasTouch: true, ...extra });

// Touches of a journey go to the page through the DevTools protocol, as run-journeys.mjs sends
// them; `hold` (a promise or nothing) keeps a touch back until it resolves.
async function touchable(page, context, hold = () => null) {
  if (process.env.PW_WEB_DEBUG) {
    page.on('console', (m) => console.error('console: ' + m.text().slice(0, 300)));
    page.on('pageerror', (e) => console.error('page error: ' + e.message));
  }
  const cdp = await context.newCDPSession(page);
  const types = { down: 'touchStart', move: 'touchMove', up: 'touchEnd' };
  await page.exposeFunction('pwTouch', async (phase, x, y) => {
    await hold();
    await cdp.send('Input.dispatchTouchEvent', {
      type: types[phase],
      touchPoints: phase === 'up' ? [] : [{ x, y, id: 1, radiusX: 4, radiusY: 4, force: 1 }],
    });
  });
  return cdp;
}

async function outcome(page, name) {
  await page.waitForFunction(() => window.pwResult !== undefined, null, { timeout, polling: 250 });
  const result = await page.evaluate(() => window.pwResult);
  const why = result.lines.filter((l) => /\.pwscript:\d+:/.test(l));
  if (result.code !== 0 || why.length) {
    throw new Error(`${name} did not pass: ${(why.length ? why : result.lines.slice(-5)).join(' | ')}`);
  }
}

// Resolves once the service worker is active and holds every file it lists.
async function kept(page) {
  const state = await page.evaluate(() => Promise.race([window.pwKeep.kept(),
    new Promise((resolve) => setTimeout(() => resolve('none'), 120000))]));
  if (state === 'none') throw new Error('no service worker keeps the app');
  return page.evaluate(async () => {
    const registration = await navigator.serviceWorker.ready;
    const text = await (await fetch('service-worker.js', { cache: 'no-store' })).text();
    const files = JSON.parse(/const PW_FILES = (.*);/.exec(text)[1]);
    const version = /const PW_VERSION = '(.*)';/.exec(text)[1];
    const cache = await caches.open('pennywhim-app-' + version);
    const missing = [];
    for (const file of files) if (!(await cache.match(file))) missing.push(file);
    return { state: registration.active.state, version, missing };
  });
}

// The files of the data directory as IndexedDB holds them.
const storedFiles = (page) => page.evaluate(() => new Promise((resolve, reject) => {
  const open = indexedDB.open('/data');
  open.onerror = () => reject(open.error);
  open.onsuccess = () => {
    const db = open.result;
    if (!db.objectStoreNames.contains('FILE_DATA')) return resolve([]);
    const keys = db.transaction('FILE_DATA').objectStore('FILE_DATA').getAllKeys();
    keys.onsuccess = () => { db.close(); resolve(keys.result.map(String).sort()); };
    keys.onerror = () => reject(keys.error);
  };
}));

// The journey's shots, out of the page's memory file system, into `dir`.
async function saveShots(page, dir) {
  fs.mkdirSync(dir, { recursive: true });
  const files = await page.evaluate(() => {
    const taken = {};
    for (const entry of Module.FS.readdir('/journey/out')) {
      if (entry.endsWith('.png')) taken[entry] = Array.from(Module.FS.readFile('/journey/out/' + entry));
    }
    return taken;
  });
  for (const [name, bytes] of Object.entries(files)) fs.writeFileSync(path.join(dir, name), Buffer.from(bytes));
  return Object.keys(files);
}

function expect(condition, why) {
  if (!condition) throw new Error(why);
}

const tests = {
  async offline() {
    const { server, address } = await startServer();
    const context = await newContext();
    try {
      const page = await context.newPage();
      await touchable(page, context);
      await page.goto(`${address}?play=first_menu_frame.pwscript`);
      await outcome(page, 'the first load');
      const first = await kept(page);
      expect(first.state === 'activated' && !first.missing.length,
             `the app is not kept whole: worker ${first.state}, missing ${first.missing.join(', ')}`);
      // A visit under the worker keeps the journey too (it is no file of the app).
      await page.goto(`${address}?play=first_menu_frame.pwscript`);
      await outcome(page, 'the second load');
      await stopServer(server);
      // The server is gone: everything below comes out of the worker's cache.
      const response = await page.goto(`${address}?play=first_menu_frame.pwscript`);
      expect(response.fromServiceWorker(), 'the page did not come from the service worker');
      await outcome(page, 'the second load, offline');
      return `menu reached offline (version ${first.version})`;
    } finally {
      await context.close();
      await stopServer(server);
    }
  },

  async update() {
    // A root of our own, the same build but for the page and worker rewritten as a new version.
    const served = fs.mkdtempSync(path.join(os.tmpdir(), 'pennywhim-update-'));
    for (const name of fs.readdirSync(root)) fs.symlinkSync(path.join(root, name), path.join(served, name));
    const { server, address } = await startServer(served);
    const context = await newContext();
    try {
      let page = await context.newPage();
      await touchable(page, context);
      await page.goto(`${address}?play=first_menu_frame.pwscript`);
      await outcome(page, 'the first version');
      const old = await kept(page);
      // A stand-in work beside whatever the first start wrote, kept as the app keeps its works.
      await page.evaluate(() => {
        Module.FS.mkdirTree('/data/Avatar');
        Module.FS.writeFile('/data/Avatar/kept-by-the-update', 'a work');
        return Module.pwSyncData();
      });
      const works = await storedFiles(page);
      expect(works.length > 0, 'the first version left nothing in IndexedDB to look after');

      // The new build: another page and so another worker.
      for (const name of ['index.html', 'service-worker.js']) {
        const text = fs.readFileSync(path.join(root, name), 'utf8');
        fs.unlinkSync(path.join(served, name));
        fs.writeFileSync(path.join(served, name), name === 'index.html'
          ? text.replace('<title>Pennywhim</title>', '<title>Pennywhim (new)</title>')
          : text.replace(/const PW_VERSION = '(.*)';/, "const PW_VERSION = '$1-new';"));
      }
      // A reload while the tab is open still gets the version it runs, while the new one is
      // fetched aside and waits.
      await page.evaluate(() => window.pwServiceWorker.update());
      await page.waitForFunction(() => window.pwServiceWorker.waiting, null, { timeout, polling: 250 });
      await page.reload();
      expect(await page.title() === 'Pennywhim', 'the new version replaced the old under an open tab');
      await page.waitForFunction(() => window.pwResult !== undefined, null, { timeout, polling: 250 });

      // Every tab closed, then a new visit: the new version, the works as they were.
      await page.close();
      page = await context.newPage();
      await touchable(page, context);
      await page.goto(`${address}?play=first_menu_frame.pwscript`);
      await page.waitForFunction(() => navigator.serviceWorker.controller, null, { timeout, polling: 250 });
      expect(await page.title() === 'Pennywhim (new)', 'the new version did not come on the next visit');
      await outcome(page, 'the new version');
      const now = await kept(page);
      expect(now.version === old.version + '-new' && !now.missing.length, 'the new version is not kept whole');
      const caches = await page.evaluate(() => caches.keys());
      expect(!caches.includes('pennywhim-app-' + old.version), 'the old version\'s cache is still there');
      const after = await storedFiles(page);
      for (const file of works) expect(after.includes(file), `the update lost ${file}`);
      return `${old.version} kept under the open tab, ${now.version} on the next visit, ${works.length} stored files kept`;
    } finally {
      await context.close();
      await stopServer(server);
      fs.rmSync(served, { recursive: true, force: true });
    }
  },

  async install() {
    const { server, address } = await startServer();
    // A profile on disk: chromium installs nothing from an incognito one, as a new context is.
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'pennywhim-profile-'));
    const context = await chromium.launchPersistentContext(profile, {
      executablePath: browserPath, headless: true, args: browserArgs,
      viewport: { width: 540, height: 960 }, hasTouch: true,
    });
    try {
      const page = await context.newPage();
      const cdp = await touchable(page, context);
      await page.goto(`${address}?play=first_menu_frame.pwscript`);
      await outcome(page, 'the load');
      await kept(page);
      const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
      expect(!installabilityErrors.length, 'chromium finds it not installable: ' +
             installabilityErrors.map((e) => e.errorId).join(', '));
      const manifest = await cdp.send('Page.getAppManifest');
      expect(!manifest.errors.length, 'the manifest has errors: ' + JSON.stringify(manifest.errors));
      const sizes = JSON.parse(manifest.data).icons.map((i) => i.sizes);
      for (const size of ['192x192', '512x512']) expect(sizes.includes(size), `no ${size} icon`);
      // Each icon is a PNG of the size it says.
      for (const icon of JSON.parse(manifest.data).icons) {
        const bytes = fs.readFileSync(path.join(root, icon.src));
        const [w, h] = [bytes.readUInt32BE(16), bytes.readUInt32BE(20)];
        expect(`${w}x${h}` === icon.sizes, `${icon.src} is ${w}x${h}, not ${icon.sizes}`);
      }
      return `installable, icons ${sizes.join(' ')}`;
    } finally {
      await context.close();
      await stopServer(server);
      fs.rmSync(profile, { recursive: true, force: true });
    }
  },

  async 'two-tabs'() {
    const { server, address } = await startServer();
    const context = await newContext({ locale: 'fr-FR' });
    try {
      const first = await context.newPage();
      await touchable(first, context);
      await first.goto(`${address}?play=first_menu_frame.pwscript`);
      await outcome(first, 'the first tab');
      const before = await storedFiles(first);

      const second = await context.newPage();
      await touchable(second, context);
      await second.goto(`${address}?play=first_menu_frame.pwscript`);
      await second.waitForSelector('#open-elsewhere', { timeout });
      const note = await second.textContent('#open-elsewhere');
      expect(/déjà ouvert/.test(note), 'the second tab\'s note is not in the browser\'s French: ' + note);
      // Long enough for an app to have started and written its preferences, were one started.
      await second.waitForTimeout(3000);
      expect(await second.evaluate(() => !window.Module || !window.Module.calledRun && !window.Module.HEAP8),
             'the second tab started the app');
      expect(JSON.stringify(await storedFiles(second)) === JSON.stringify(before),
             'the second tab changed the stored files');
      await second.screenshot({ path: path.join(out, 'two-tabs-second.png') });

      // The first one closed, the second one starts.
      await first.close();
      await second.waitForSelector('#open-elsewhere', { state: 'detached', timeout });
      await outcome(second, 'the second tab after the first was closed');
      return 'the second tab waited, said so in French, and started once the first was closed';
    } finally {
      await context.close();
      await stopServer(server);
    }
  },

  async hidden() {
    const { server, address } = await startServer();
    const context = await newContext();
    try {
      const page = await context.newPage();
      let shown = Promise.resolve();
      await touchable(page, context, () => shown);
      await page.goto(`${address}?play=hidden_tab.pwscript`);
      await page.waitForFunction(() => {
        try {
          return window.pwResult !== undefined || Module.FS.analyzePath('/journey/out/before_hide.png').exists;
        } catch (e) {
          return false;
        }
      }, null, { timeout, polling: 50 });
      let letGo;
      shown = new Promise((resolve) => { letGo = resolve; });
      // Headless chromium has no tab strip to switch: the page is told it is hidden as a
      // browser tells it, document.visibilityState and its visibilitychange event. What the app
      // holds is looked at on either side of the event's handling.
      const atHide = await page.evaluate(() => {
        const recovery = '/data/Recovery/Avatar';
        const seen = {};
        window.addEventListener('visibilitychange', () => {
          seen.before = Module.FS.analyzePath(recovery).exists;
        }, { capture: true, once: true });
        document.addEventListener('visibilitychange', () => {
          seen.after = Module.FS.analyzePath(recovery).exists;
        }, { once: true });
        Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
        Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
        document.dispatchEvent(new Event('visibilitychange', { bubbles: true }));
        return seen;
      });
      expect(atHide.before === false, 'the work in progress was written before the tab was hidden');
      expect(atHide.after === true, 'hiding the tab did not write the work in progress');
      await page.waitForFunction(async () => {
        const open = indexedDB.open('/data');
        const db = await new Promise((resolve) => { open.onsuccess = () => resolve(open.result); });
        const key = await new Promise((resolve) => {
          const r = db.transaction('FILE_DATA').objectStore('FILE_DATA').getKey('/data/Recovery/Avatar');
          r.onsuccess = () => resolve(r.result);
        });
        db.close();
        return key !== undefined;
      }, null, { timeout: 20000, polling: 100 });
      await page.evaluate(() => {
        delete document.visibilityState;
        delete document.hidden;
        document.dispatchEvent(new Event('visibilitychange', { bubbles: true }));
      });
      letGo();
      await outcome(page, 'the journey after the tab was shown');
      const shot = await page.evaluate(() => Array.from(Module.FS.readFile('/journey/out/resumed.png')));
      fs.writeFileSync(path.join(out, 'hidden-resumed.png'), Buffer.from(shot));
      return 'the work in progress was written when the tab was hidden and kept in IndexedDB; the journey went on';
    } finally {
      await context.close();
      await stopServer(server);
    }
  },
};

Object.assign(tests, {
  async 'screen-first'() {
    const { server, address } = await startServer();
    const context = await newContext();
    try {
      const page = await context.newPage();
      // No worker: its own download of every group would share the network with the screen's.
      await page.addInitScript(() => { window.pwNoServiceWorker = true; });
      const cdp = await touchable(page, context);
      await cdp.send('Network.enable');
      // Slow enough to catch the bar halfway (the scene's art is tens of megabytes).
      await cdp.send('Network.emulateNetworkConditions', {
        offline: false, latency: 0, downloadThroughput: 100e6 / 8, uploadThroughput: 100e6 / 8,
      });
      await page.goto(`${address}?play=open_scene_first.pwscript`);
      // The menu asks for nothing of the scene's before the child opens it, then the loading
      // screen's bar follows its bytes.
      let seen = null;
      const halfway = Date.now() + timeout;
      while (Date.now() < halfway) {
        const now = await page.evaluate(() => window.pwGroups && window.pwGroups.progress('screen', '04.Scene'));
        if (now && !now.here && now.total && now.loaded > 0.3 * now.total && now.loaded < 0.7 * now.total) {
          seen = now;
          break;
        }
        if (now && now.here) break;
        await new Promise((resolve) => setTimeout(resolve, 100));
      }
      expect(seen, 'the scene\'s art was never caught halfway: it did not come after the menu');
      await page.screenshot({ path: path.join(out, 'screen-first-loading.png') });
      await outcome(page, 'the scene opened first');
      const groups = await page.evaluate(() => ['avatar', 'scene', 'tutorial'].map((n) => window.pwGroups.status(n)));
      expect(groups.every((s) => s === 'here'), `the screens' groups are not all here: ${groups.join(', ')}`);
      const shots = await saveShots(page, path.join(out, 'screen-first'));
      return `bar caught at ${(100 * seen.loaded / seen.total).toFixed(0)}% of ${(seen.total / 1e6).toFixed(1)} MB; shots ${shots.join(', ')}`;
    } finally {
      await context.close();
      await stopServer(server);
    }
  },

  async 'offline-screen'() {
    const { server, address } = await startServer();
    const context = await newContext();
    try {
      const page = await context.newPage();
      await touchable(page, context);
      await page.goto(`${address}?play=first_menu_frame.pwscript`);
      await outcome(page, 'the first load');
      const first = await kept(page);
      expect(first.state === 'activated' && !first.missing.length,
             `the groups are not kept: worker ${first.state}, missing ${first.missing.join(', ')}`);
      // The journey itself is no file of the app: fetched once under the worker, which keeps it.
      await page.evaluate(() => fetch('journeys/open_scene_first.pwscript').then((r) => r.text()));
      await stopServer(server);
      await page.goto(`${address}?play=open_scene_first.pwscript`);
      await outcome(page, 'the scene opened offline');
      const shots = await saveShots(page, path.join(out, 'offline-screen'));
      return `scene and avatar maker opened offline; shots ${shots.join(', ')}`;
    } finally {
      await context.close();
      await stopServer(server);
    }
  },
});

const names = args.length ? args : Object.keys(tests);
fs.mkdirSync(out, { recursive: true });
let failed = 0;
try {
  for (const name of names) {
    if (!tests[name]) {
      console.log(`${name}: no such test (${Object.keys(tests).join(', ')})`);
      ++failed;
      continue;
    }
    const started = Date.now();
    try {
      const said = await tests[name]();
      console.log(`${name}: passed in ${((Date.now() - started) / 1000).toFixed(1)} s: ${said}`);
    } catch (error) {
      ++failed;
      console.log(`${name}: FAILED: ${error.message.split('\n')[0]}`);
    }
  }
} finally {
  await browser.close();
}
console.log(`${names.length - failed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
