// The web build as an app a family keeps, tested in Debian's chromium, headless:
//   offline     the second load opens the menu with the server stopped
//   update      a new build waits until every tab of the old one is closed, and leaves the works
//   install     chromium's own installability check finds nothing missing
//   two-tabs    a second tab says the app is open elsewhere, starts nothing, and starts once the
//               first one is closed
//   hidden      the tab hidden writes the work in progress at once; shown again, the screen goes on
//   damaged     a damaged record put into IndexedDB goes aside into Avatar.unreadable; the rest loads
//   full        with the browser's storage full a save fails with the app's notice and IndexedDB
//               stays as it was
//   interrupted the page closed, or reloaded, while a save is on its way into IndexedDB: the next
//               load reads the record saved before and asks whether to continue the work
//   replaced    a file written over (beside it, then renamed over it, as the app's storage writes)
//               and then deleted is gone by its name, not only from its folder's listing
//   touch       one finger drags; a second one put down meanwhile is ignored
//   back        Escape and the browser's Back are the back key, and the page stays
//   restore     a backup the desktop build made, picked in the browser, restores its works and
//               leaves none of its temporaries in IndexedDB; a second pick in the same visit, a
//               file that is not a backup, is refused; the browser's backup, downloaded,
//               restores on the desktop build
//   storage-notice  not granted lasting storage, the settings window says so (English and French)
//               and its notice backs up; granted, no notice
//   cleared     IndexedDB cleared between visits: the menu says so once, on empty stores
//   keep-share  kept pictures and GIFs are downloads and their notices say so; a shared picture
//               goes to a share sheet (faked at the navigator: headless chromium has none) or is
//               downloaded, and the notice says which
//   bad-backups a table of files that are not our zip, damaged or huge, picked one after the
//               other: the restore's message each time, the stored files as they were
//   screen-first  on a cold cache, the first work screen's art arrives behind the loading screen's
//               bar, which shows its bytes, and the screens open with their pictures
//   offline-screen  the groups fetched in the background after a first visit open a work screen
//               with the server stopped
//   node tools/web/app-tests.mjs [--root build-web/bin] [--desktop build/bin] [--out DIR] [NAME ...]
// Prints "NAME: passed" or what failed; exits 1 when any failed.
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { chromium } from 'playwright-core';
import { args, option, repo } from './command-line.mjs';

const root = path.resolve(option('--root', path.join(repo, 'build-web/bin')));
const out = path.resolve(option('--out', path.join(repo, 'build-web/app-tests')));
const desktop = path.resolve(option('--desktop', path.join(repo, 'build/bin')));
const journeys = path.join(repo, 'tests/web');
const timeout = 300000;

function startServer(serveRoot = root, servedJourneys = journeys) {
  const server = spawn(process.execPath, [path.join(repo, 'tools/web/serve.mjs'), '--root', serveRoot,
    '--journeys', servedJourneys, '--port', '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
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
    // The journey's own picture of the failed step, beside the other shots.
    const shot = await page.evaluate(() => {
      try {
        return Array.from(Module.FS.readFile('/journey/out/failure.png'));
      } catch (e) {
        return null;
      }
    }).catch(() => null);
    if (shot) fs.writeFileSync(path.join(out, name.replace(/[^A-Za-z0-9]+/g, '-') + '-failure.png'), Buffer.from(shot));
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

// The contents of the files below `folder` of the data directory, as IndexedDB holds them.
const storedContents = (page, folder) => page.evaluate((folder) => new Promise((resolve, reject) => {
  const open = indexedDB.open('/data');
  open.onerror = () => reject(open.error);
  open.onsuccess = () => {
    const db = open.result;
    const store = db.transaction('FILE_DATA').objectStore('FILE_DATA');
    const all = {};
    const cursor = store.openCursor();
    cursor.onerror = () => reject(cursor.error);
    cursor.onsuccess = () => {
      const c = cursor.result;
      if (!c) { db.close(); return resolve(all); }
      const key = String(c.key);
      if (key.startsWith(folder + '/') && c.value.contents) {
        // IDBFS keeps a view of a longer buffer: only the view's bytes are the file.
        const contents = c.value.contents;
        const bytes = ArrayBuffer.isView(contents)
          ? new Uint8Array(contents.buffer, contents.byteOffset, contents.byteLength) : new Uint8Array(contents);
        all[key] = Array.from(bytes).join(',');
      }
      c.continue();
    };
  };
}), folder);

// The contents of the files below `folder` as the running page holds them (a path: bytes).
const memoryContents = (page, folder) => page.evaluate((folder) => {
  const all = {};
  const walk = (at) => {
    for (const entry of Module.FS.readdir(at)) {
      if (entry === '.' || entry === '..') continue;
      const full = at + '/' + entry;
      if (Module.FS.isDir(Module.FS.stat(full).mode)) walk(full);
      else all[full] = Array.from(Module.FS.readFile(full)).join(',');
    }
  };
  walk(folder);
  return all;
}, folder);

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

// A file the journey wrote into its output folder, in the page's memory file system.
const outFile = async (page, name) =>
  Buffer.from(await page.evaluate((name) => Array.from(Module.FS.readFile('/journey/out/' + name)), name));

// Resolves once the journey has written `name` (a shot or tree that says it is ready for the
// runner), or gives up with its outcome.
async function journeyReached(page, name) {
  await page.waitForFunction((name) => {
    if (window.pwResult !== undefined) return true;
    try {
      return Module.FS.analyzePath('/journey/out/' + name).exists;
    } catch (e) {
      return false;
    }
  }, name, { timeout, polling: 50 });
  if (await page.evaluate(() => window.pwResult !== undefined)) {
    await outcome(page, `the journey before ${name}`);
    throw new Error(`the journey ended before it wrote ${name}`);
  }
}

// The first node called `name` in a tree the journey wrote (`tree FILE`).
function nodeOf(tree, name) {
  const walk = (node) => {
    if (node.name === name) return node;
    for (const child of node.children || []) {
      const found = walk(child);
      if (found) return found;
    }
    return null;
  };
  for (const root of tree.roots) {
    const found = walk(root);
    if (found) return found;
  }
  throw new Error(`no ${name} in the journey's tree`);
}

// The centre of a node's window rectangle, and the page's points per canvas pixel.
const centreOf = (node) => ({ x: node.rect[0] + node.rect[2] / 2, y: node.rect[1] + node.rect[3] / 2 });
const canvasScale = (page) => page.evaluate(() => {
  const box = Module.canvas.getBoundingClientRect();
  return { left: box.left, top: box.top, x: box.width / Module.canvas.width, y: box.height / Module.canvas.height };
});

// The desktop build's pennywhim, playing a script of tests/journeys/runs on folders of its own.
function desktopRun(dir, script, data, gallery, name) {
  return execFileSync(path.join(desktop, 'pennywhim'), [
    '--headless', '--mute', '--play', path.join(repo, 'tests/journeys/runs', script),
    '--play-out', path.join(dir, name)], {
    env: { ...process.env, PENNYWHIM_DATA_DIR: data, PENNYWHIM_GALLERY_DIR: gallery, PENNYWHIM_GATE_DRAWS: '0' },
    stdio: ['ignore', 'pipe', 'pipe'] });
}

// The desktop build backs up its sample works (one avatar, two scenes, one movie), as
// tests/journeys/backup_restore.sh does; the path of its zip.
function desktopBackup(dir) {
  execFileSync(path.join(desktop, 'pennywhim-records'), ['sample', path.join(dir, 'data')]);
  fs.rmSync(path.join(dir, 'data/none'), { recursive: true, force: true });
  desktopRun(dir, 'backup_works.pwscript', path.join(dir, 'data'), path.join(dir, 'gallery'), 'backup');
  const album = path.join(dir, 'gallery/Pennywhim');
  const made = fs.readdirSync(album).filter((n) => n.endsWith('.zip'));
  expect(made.length === 1, 'the desktop made no backup: ' + made.join(', '));
  return path.join(album, made[0]);
}

// Answers each opening of the page's file picker with the next file; the names picked so far.
function answerPicker(page, files) {
  const picks = files.slice();
  const picked = [];
  page.on('filechooser', (chooser) => {
    if (!picks.length) return;
    const file = picks.shift();
    // null: the picker is left open, as a browser that never says it was closed leaves it.
    picked.push(file ? path.basename(file) : '(left open)');
    if (!file) return;
    chooser.setFiles(file).catch((e) => console.error('file chooser: ' + e.message));
  });
  return picked;
}

async function keepShot(page, name, prefix) {
  const shot = await page.evaluate((n) => Array.from(Module.FS.readFile(`/journey/out/${n}.png`)), name);
  fs.writeFileSync(path.join(out, `${prefix}-${name}.png`), Buffer.from(shot));
}

function sparse(at, size) {
  const fd = fs.openSync(at, 'w');
  fs.ftruncateSync(fd, size);
  fs.closeSync(fd);
  return at;
}

// A zip's entries from its central directory: name, where its data starts, method, sizes.
function zipEntries(zip) {
  const end = zip.lastIndexOf(Buffer.from([0x50, 0x4b, 0x05, 0x06]));
  const count = zip.readUInt16LE(end + 10);
  let at = zip.readUInt32LE(end + 16);
  const entries = [];
  for (let i = 0; i < count; ++i) {
    const [nameLength, extraLength, commentLength] = [28, 30, 32].map((o) => zip.readUInt16LE(at + o));
    const local = zip.readUInt32LE(at + 42);
    const name = zip.toString('utf8', at + 46, at + 46 + nameLength);
    const data = local + 30 + zip.readUInt16LE(local + 26) + zip.readUInt16LE(local + 28);
    entries.push({ name, data, method: zip.readUInt16LE(at + 10), packed: zip.readUInt32LE(at + 20),
                   size: zip.readUInt32LE(at + 24) });
    at += 46 + nameLength + extraLength + commentLength;
  }
  return entries;
}

function flipInLargestEntry(zip) {
  const copy = Buffer.from(zip);
  const largest = zipEntries(zip).sort((a, b) => b.packed - a.packed)[0];
  copy[largest.data + (largest.packed >> 1)] ^= 0x5a;
  return copy;
}

// A zip of the given entries, each deflated, written as any zip program would.
function zipOf(files) {
  const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const crc32 = (bytes) => {
    let c = 0xffffffff;
    for (let i = 0; i < bytes.length; ++i) c = crcTable[(c ^ bytes[i]) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  };
  const parts = [];
  const centrals = [];
  let offset = 0;
  for (const [name, content] of Object.entries(files)) {
    const bytes = Buffer.from(content);
    const packed = zlib.deflateRawSync(bytes);
    const nameBytes = Buffer.from(name);
    const crc = crc32(bytes);
    const head = Buffer.alloc(30);
    head.writeUInt32LE(0x04034b50, 0); head.writeUInt16LE(20, 4); head.writeUInt16LE(8, 8);
    head.writeUInt32LE(crc, 14); head.writeUInt32LE(packed.length, 18);
    head.writeUInt32LE(bytes.length, 22); head.writeUInt16LE(nameBytes.length, 26);
    parts.push(head, nameBytes, packed);
    const central = Buffer.alloc(46);
    central.writeUInt32LE(0x02014b50, 0); central.writeUInt16LE(20, 4); central.writeUInt16LE(20, 6);
    central.writeUInt16LE(8, 10); central.writeUInt32LE(crc, 16); central.writeUInt32LE(packed.length, 20);
    central.writeUInt32LE(bytes.length, 24); central.writeUInt16LE(nameBytes.length, 28);
    central.writeUInt32LE(offset, 42);
    centrals.push(central, nameBytes);
    offset += 30 + nameBytes.length + packed.length;
  }
  const directory = Buffer.concat(centrals);
  const count = Object.keys(files).length;
  const end = Buffer.alloc(22);
  end.writeUInt32LE(0x06054b50, 0); end.writeUInt16LE(count, 8); end.writeUInt16LE(count, 10);
  end.writeUInt32LE(directory.length, 12); end.writeUInt32LE(offset, 16);
  return Buffer.concat([...parts, directory, end]);
}

// Our backup's manifest and records again, its first avatar grown past what any record may be.
function swollenBackup(zip) {
  const files = {};
  for (const e of zipEntries(zip)) {
    const packed = zip.subarray(e.data, e.data + e.packed);
    files[e.name] = e.method === 0 ? packed : zlib.inflateRawSync(packed);
  }
  expect(files['Avatar/0'], 'the desktop\'s backup holds no Avatar/0');
  files['Avatar/0'] = Buffer.alloc(129 << 20);
  return zipOf(files);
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

  async damaged() {
    const { server, address } = await startServer();
    const context = await newContext();
    try {
      const page = await context.newPage();
      await touchable(page, context);
      await page.goto(`${address}?play=avatar_save_one.pwscript`);
      await outcome(page, 'the save of one avatar');
      const good = await storedContents(page, '/data/Avatar');
      // The app closed, a page of the same origin that is not the app writes a second record of
      // garbage, as IDBFS keeps a file.
      await page.goto(new URL("journeys/avatar_save_one.pwscript", address).href);
      const garbage = Array.from({ length: 700 }, (_, i) => (i * 37 + 11) & 255);
      await page.evaluate((garbage) => new Promise((resolve, reject) => {
        const open = indexedDB.open('/data');
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const t = open.result.transaction('FILE_DATA', 'readwrite');
          t.objectStore('FILE_DATA').put(
            { timestamp: new Date(), mode: 0o100666, contents: new Uint8Array(garbage) }, '/data/Avatar/1');
          t.oncomplete = () => { open.result.close(); resolve(); };
          t.onerror = () => reject(t.error);
        };
      }), garbage);
      await page.goto(`${address}?play=damaged_record_aside.pwscript`);
      await outcome(page, 'the load over the damaged record');
      const shot = await page.evaluate(() => Array.from(Module.FS.readFile('/journey/out/damaged-aside.png')));
      fs.writeFileSync(path.join(out, 'damaged-aside.png'), Buffer.from(shot));
      const aside = Object.values(await storedContents(page, '/data/Avatar.unreadable'));
      expect(aside.length === 1 && aside[0] === garbage.join(','),
             'IndexedDB does not hold the damaged record, as it was, in Avatar.unreadable');
      expect(JSON.stringify(await storedContents(page, '/data/Avatar')) === JSON.stringify(good),
             'the good record is not in IndexedDB as it was');
      return 'the damaged record went aside into Avatar.unreadable, in IndexedDB too; the good one loaded';
    } finally {
      await context.close();
      await stopServer(server);
    }
  },

  async full() {
    const { server, address } = await startServer();
    // A profile on disk, opened twice: chromium takes a quota that DevTools sets for an origin
    // only when it opens the origin's IndexedDB, and an incognito one stays open as long as
    // its browser runs.
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'pennywhim-profile-'));
    const launch = () => chromium.launchPersistentContext(profile, {
      executablePath: browserPath, headless: true, args: browserArgs,
      viewport: { width: 540, height: 960 }, hasTouch: true,
    });
    let context = null;
    try {
      context = await launch();
      let page = await context.newPage();
      await touchable(page, context);
      await page.goto(`${address}?play=avatar_save_one.pwscript`);
      await outcome(page, 'the save of one avatar');
      const before = await storedContents(page, '/data');
      const files = await storedFiles(page);
      await context.close();

      // The origin's quota no bigger than what it holds already: every write that adds a byte
      // is refused at its commit.
      context = await launch();
      page = await context.newPage();
      const cdp = await touchable(page, context);
      const origin = new URL(address).origin;
      const { usage } = await cdp.send('Storage.getUsageAndQuota', { origin });
      await cdp.send('Storage.overrideQuotaForOrigin', { origin, quotaSize: usage });
      await page.goto(`${address}?play=avatar_save_refused.pwscript`);
      await outcome(page, 'the save into a full storage');
      const notice = nodeOf(JSON.parse(await outFile(page, 'refused.json')), 'Txt_Info').text;
      expect(notice === 'The Avatar could not be saved.\n\nPlease try again.',
             `the app did not give its failure notice, but ${JSON.stringify(notice)}`);
      fs.writeFileSync(path.join(out, 'full-refused.png'), await outFile(page, 'refused.png'));
      expect(JSON.stringify(await storedFiles(page)) === JSON.stringify(files),
             'IndexedDB holds other files than before the refused save');
      const after = await storedContents(page, '/data');
      for (const file of Object.keys(before)) {
        expect(after[file] === before[file], `${file} in IndexedDB is not as it was before the refused save`);
      }
      // The app's avatars are what was kept, as on the desktop after a failed write. (A write
      // still waiting for its write-back when the journey ends, as the recovery record's may
      // be, is not looked at.)
      const sorted = (files) => JSON.stringify(Object.entries(files).sort());
      expect(sorted(await memoryContents(page, '/data/Avatar')) === sorted(await storedContents(page, '/data/Avatar')),
             'the app\'s avatars are not what IndexedDB kept, but what it refused');
      return `quota ${(usage / 1048576).toFixed(1)} MiB, all of it used: the save was refused with ` +
             `the app's notice; IndexedDB's ${files.length} entries as they were`;
    } finally {
      if (context) await context.close();
      await stopServer(server);
      fs.rmSync(profile, { recursive: true, force: true });
    }
  },

  async interrupted() {
    const { server, address } = await startServer();
    const said = [];
    try {
      for (const way of ['closed', 'reloaded']) {
        const context = await newContext();
        try {
          let page = await context.newPage();
          // The recovery record in IndexedDB before the child goes on to save, as seconds after
          // a change it is.
          const recoveryKept = () => page.evaluate(async () => {
            if (!Module.FS.analyzePath('/journey/out/edited.png').exists) return;
            const has = () => new Promise((resolve) => {
              const open = indexedDB.open('/data');
              open.onsuccess = () => {
                const r = open.result.transaction('FILE_DATA').objectStore('FILE_DATA').getKey('/data/Recovery/Avatar');
                r.onsuccess = () => { open.result.close(); resolve(r.result !== undefined); };
              };
            });
            while (!(await has())) await new Promise((resolve) => setTimeout(resolve, 100));
          });
          await touchable(page, context, () => recoveryKept());
          await page.goto(`${address}?play=avatar_save_one.pwscript`);
          await outcome(page, 'the save of one avatar');
          const old = await storedContents(page, '/data/Avatar');
          // The save's write-back is kept open once it has put the record (it goes on reading)
          // until the page goes: the page goes with the save under way.
          let underWay;
          const held = new Promise((resolve) => { underWay = resolve; });
          await page.exposeFunction('pwSaveUnderWay', () => underWay());
          await page.addInitScript(() => {
            if (!location.search.includes('avatar_save_interrupted')) return;
            const put = IDBObjectStore.prototype.put;
            IDBObjectStore.prototype.put = function (value, key) {
              const request = put.apply(this, arguments);
              if (key === '/data/Avatar/0') {
                const store = this;
                const keepOpen = () => { store.count().onsuccess = keepOpen; };
                keepOpen();
                window.pwSaveUnderWay();
              }
              return request;
            };
          });
          await page.goto(`${address}?play=avatar_save_interrupted.pwscript`);
          await Promise.race([held, page.waitForFunction(() => window.pwResult !== undefined, null,
                                                          { timeout, polling: 250 })]);
          expect(await page.evaluate(() => window.pwResult === undefined),
                 'the journey ended before its save went to IndexedDB');
          fs.writeFileSync(path.join(out, `interrupted-${way}-edited.png`), await outFile(page, 'edited.png'));
          const next = `?play=avatar_recovered_after_close.pwscript`;
          if (way === 'closed') {
            await page.close();
            page = await context.newPage();
            await touchable(page, context);
            await page.goto(address + next);
          } else {
            await page.evaluate((next) => history.replaceState(null, '', location.pathname + next), next);
            await page.reload();
          }
          await outcome(page, `the load after the page was ${way} during the save`);
          for (const shot of ['question.png', 'recovered.png']) {
            fs.writeFileSync(path.join(out, `interrupted-${way}-${shot}`), await outFile(page, shot));
          }
          expect(JSON.stringify(await storedContents(page, '/data/Avatar')) === JSON.stringify(old),
                 `the avatar saved before is not in IndexedDB as it was, after the page was ${way}`);
          said.push(way);
        } finally {
          await context.close();
        }
      }
      return `page ${said.join(' and ')} during a save: the old record whole, the recovery question, the hat back`;
    } finally {
      await stopServer(server);
    }
  },

  async touch() {
    const { server, address } = await startServer();
    const context = await newContext();
    try {
      const page = await context.newPage();
      const cdp = await context.newCDPSession(page);
      const point = (id, at) => ({ x: at.x, y: at.y, id, radiusX: 4, radiusY: 4, force: 1 });
      const send = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
      // The journey's touches as run-journeys.mjs sends them, but for the drag that starts after
      // placed.json: halfway through it a second finger goes down on the pet and moves with it.
      let drag = null;
      await page.exposeFunction('pwTouch', async (phase, x, y) => {
        const at = { x, y };
        if (process.env.PW_WEB_DEBUG) console.error(`touch ${phase} ${x.toFixed(1)} ${y.toFixed(1)}`);
        if (phase === 'down') {
          const armed = !drag && await page.evaluate(() => Module.FS.analyzePath('/journey/out/placed.json').exists);
          if (armed) drag = { start: at, last: at, moves: 0, second: null };
          return send('touchStart', [point(1, at)]);
        }
        if (phase === 'up') return send('touchEnd', []);  // every finger up, the first one first
        if (!drag || drag.done) return send('touchMove', [point(1, at)]);
        if (++drag.moves === 5) {
          const pet = centreOf(nodeOf(JSON.parse(await outFile(page, 'placed.json')), 'Image_Pet0'));
          // (Measured while the app runs: its canvas goes when it ends.)
          const scale = drag.scale = await canvasScale(page);
          drag.second = { x: scale.left + pet.x * scale.x, y: scale.top + pet.y * scale.y };
          drag.secondStart = { ...drag.second };
          await send('touchStart', [point(1, drag.last), point(2, drag.second)]);
        }
        drag.last = at;
        if (!drag.second) return send('touchMove', [point(1, at)]);
        drag.second = { x: drag.second.x + 15, y: drag.second.y - 10 };
        return send('touchMove', [point(1, at), point(2, drag.second)]);
      });
      // What reaches the page: the most fingers down at once.
      await page.addInitScript(() => {
        window.pwMostTouches = 0;
        window.addEventListener('touchstart', (e) => {
          window.pwMostTouches = Math.max(window.pwMostTouches, e.touches.length);
        }, { capture: true, passive: true });
      });
      await page.goto(`${address}?play=second_finger_ignored.pwscript`);
      await outcome(page, 'the drag with a second finger');
      fs.writeFileSync(path.join(out, 'touch-moved.png'), await outFile(page, 'moved.png'));
      expect(drag && drag.second, 'the journey held no drag for a second finger');
      expect(await page.evaluate(() => window.pwMostTouches) === 2, 'the page never had two fingers down');
      const placed = JSON.parse(await outFile(page, 'placed.json'));
      const moved = JSON.parse(await outFile(page, 'moved.json'));
      const scale = drag.scale;
      const dragged = { x: (drag.last.x - drag.start.x) / scale.x, y: (drag.last.y - drag.start.y) / scale.y };
      const [a, b] = [centreOf(nodeOf(placed, 'Image_Emoticon0')), centreOf(nodeOf(moved, 'Image_Emoticon0'))];
      expect(Math.abs(b.x - a.x - dragged.x) <= 2 && Math.abs(b.y - a.y - dragged.y) <= 2,
             `the sticker moved by ${(b.x - a.x).toFixed(1)}, ${(b.y - a.y).toFixed(1)}, ` +
             `not by the first finger's ${dragged.x.toFixed(1)}, ${dragged.y.toFixed(1)}`);
      expect(JSON.stringify(nodeOf(placed, 'Image_Pet0').rect) === JSON.stringify(nodeOf(moved, 'Image_Pet0').rect),
             'the second finger moved the pet');
      return `the first finger moved the sticker ${dragged.x.toFixed(0)}, ${dragged.y.toFixed(0)} px; ` +
             `the second one, down on the pet and moved ${(drag.second.x - drag.secondStart.x).toFixed(0)}, ` +
             `${(drag.second.y - drag.secondStart.y).toFixed(0)} pt, was ignored`;
    } finally {
      await context.close();
      await stopServer(server);
    }
  },

  async replaced() {
    const { server, address } = await startServer();
    const context = await newContext();
    try {
      const page = await context.newPage();
      await touchable(page, context);
      await page.goto(`${address}?play=first_menu_frame.pwscript`);
      await outcome(page, 'the first load');
      // As Storage writes a record twice and a normal leave removes it: the second write renames
      // over the first. What the data directory then answers for the name, in the page that wrote it.
      const seen = await page.evaluate(() => {
        const FS = Module.FS;
        const folder = '/data/Replaced';
        const name = folder + '/Record';
        const temporary = folder + '/.pwtmp-replaced';
        const write = (text) => {
          FS.writeFile(temporary, text);
          FS.rename(temporary, name);
        };
        const read = () => {
          try {
            return FS.readFile(name, { encoding: 'utf8' });
          } catch (e) {
            return null;
          }
        };
        FS.mkdir(folder);
        write('first');
        write('second');
        const written = read();
        FS.unlink(name);
        const seen = {
          written,
          found: FS.analyzePath(name).exists,
          text: read(),
          listed: FS.readdir(folder).filter((entry) => entry !== '.' && entry !== '..'),
        };
        FS.rmdir(folder);
        return seen;
      });
      expect(seen.written === 'second', `the second write reads back as ${JSON.stringify(seen.written)}`);
      expect(!seen.listed.length, `the folder still lists ${seen.listed.join(', ')}`);
      expect(!seen.found && seen.text === null,
             `the deleted file is still found by its name, holding ${JSON.stringify(seen.text)}`);
      return 'a file written over and then deleted is gone by its name and from its folder';
    } finally {
      await context.close();
      await stopServer(server);
    }
  },

  async back() {
    const { server, address } = await startServer();
    const context = await newContext();
    try {
      const page = await context.newPage();
      const cdp = await touchable(page, context);
      await page.goto(`${address}?play=back_in_browser.pwscript`);
      const url = page.url();
      await journeyReached(page, 'escape-now.png');
      // Marks this document: a page loaded anew would not have it.
      await page.evaluate(() => { window.pwStillHere = true; });
      await page.keyboard.press('Escape');
      for (const shot of ['back-now-1.png', 'back-now-2.png']) {
        await journeyReached(page, shot);
        // The browser's own Back, as its button or gesture goes back in the tab's history.
        const { currentIndex, entries } = await cdp.send('Page.getNavigationHistory');
        expect(currentIndex > 0, 'the page left no history entry for Back to go back to');
        await cdp.send('Page.navigateToHistoryEntry', { entryId: entries[currentIndex - 1].id });
      }
      await outcome(page, 'the journey of Escape and Back');
      fs.writeFileSync(path.join(out, 'back-after.png'), await outFile(page, 'after-back.png'));
      expect(page.url() === url && await page.evaluate(() => window.pwStillHere === true),
             `the page was left: ${page.url()}`);
      return 'Escape and the browser\'s Back (twice) each closed the review window; the page stayed';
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

  async restore() {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'pennywhim-web-restore-'));
    const { server, address } = await startServer();
    const context = await newContext({ acceptDownloads: true });
    try {
      const made = desktopBackup(dir);
      const notOurs = path.join(dir, 'holiday.zip');
      fs.writeFileSync(notOurs, 'a shopping list, not an archive\n');

      // The desktop's backup first, then, in the same visit, the file that is not a backup.
      const page = await context.newPage();
      let restoredSeen = null;
      let letGo;
      const looked = new Promise((resolve) => { letGo = resolve; });
      // Once the restore has said it is done, the next touch waits until IndexedDB was read.
      await touchable(page, context, async () => {
        if (!restoredSeen) {
          const there = await page.evaluate(() => Module.FS.analyzePath('/journey/out/restored.png').exists);
          if (!there) return;
          restoredSeen = storedFiles(page).then((files) => { letGo(); return files; });
        }
        await looked;
      });
      const picked = answerPicker(page, [null, made, notOurs]);
      const download = page.waitForEvent('download', { timeout });
      download.catch(() => {});
      await page.goto(`${address}?play=restore_picked.pwscript&PENNYWHIM_GATE_DRAWS=0`);
      await outcome(page, 'the restore in the browser');
      expect(picked.length === 3, 'the picker opened ' + picked.length + ' times in one visit, not three times');
      // What the restore left in the browser's storage once it said it was done: the works, and
      // none of its temporaries (a plan left there is taken for an interrupted restore).
      const atRestored = await restoredSeen;
      const leftovers = atRestored.filter((f) => /^\/data\/Restore\./.test(f));
      expect(!leftovers.length, 'the restore left in IndexedDB: ' + leftovers.join(', '));
      for (const store of ['Avatar', 'Scene', 'Movie']) {
        expect(atRestored.some((f) => f.startsWith(`/data/${store}/`)), `IndexedDB holds no ${store} record`);
      }
      for (const name of ['restored', 'refused', 'downloaded']) await keepShot(page, name, 'restore');

      // The browser's backup, saved where a desktop keeps its backups, restores there.
      const got = await download;
      expect(/^Pennywhim-backup-.*\.zip$/.test(got.suggestedFilename()), 'the download is named ' + got.suggestedFilename());
      const webGallery = path.join(dir, 'web-gallery');
      fs.mkdirSync(path.join(webGallery, 'Pennywhim'), { recursive: true });
      await got.saveAs(path.join(webGallery, 'Pennywhim', got.suggestedFilename()));
      try {
        desktopRun(dir, 'restore_works.pwscript', path.join(dir, 'empty-data'), webGallery, 'desktop-restore');
      } catch (error) {
        throw new Error('the desktop did not restore the browser\'s backup: ' +
                        String(error.stdout || '').split('\n').slice(-4).join(' | '));
      }
      return `a picker left open, then restored ${picked[1]} and refused ${picked[2]} in one visit, nothing left in IndexedDB, ` +
             `${got.suggestedFilename()} restored on the desktop`;
    } finally {
      await context.close();
      await stopServer(server);
      fs.rmSync(dir, { recursive: true, force: true });
    }
  },

  async 'bad-backups'() {
    // Each file a grown-up might pick by mistake, picked one after the other in one visit on the
    // works of a good restore: the restore's own message, and the stored files as they were.
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'pennywhim-web-bad-'));
    const served = path.join(dir, 'journeys');
    fs.mkdirSync(served);
    try {
      const made = desktopBackup(dir);
      const good = fs.readFileSync(made);
      const file = (name, bytes) => {
        const at = path.join(dir, name);
        fs.writeFileSync(at, bytes);
        return at;
      };
      const notOurs = 'This file is not a Pennywhim backup. Nothing was added.';
      const damaged = 'This backup is damaged. Nothing was added.';
      const tooLarge = 'This file is too large to be a Pennywhim backup. Nothing was added.';
      const cases = [
        { what: 'an empty file', path: file('empty.zip', Buffer.alloc(0)), says: notOurs },
        { what: 'text named .zip', path: file('list.zip', 'milk, eggs, bread\n'), says: notOurs },
        { what: 'another program\'s zip', path: file('photos.zip', zipOf({ 'photo.txt': 'a beach' })), says: notOurs },
        { what: 'our backup cut in half', path: file('cut.zip', good.subarray(0, good.length >> 1)), says: notOurs },
        { what: 'our backup with a record\'s byte changed', path: file('flipped.zip', flipInLargestEntry(good)), says: damaged },
        { what: 'our backup with one record too large', path: file('swollen.zip', swollenBackup(good)), says: tooLarge },
        // Sparse: never read, the picker refuses it by its size.
        { what: 'a file of 600 MB', path: sparse(path.join(dir, 'huge.zip'), 600 << 20), says: tooLarge },
      ];
      const lines = ['# Made by tools/web/app-tests.mjs bad-backups: one pick of each case, the works as they were.',
        'screen 02.Main', 'press OnClickPlay', 'screen 04.Scene', 'press OnClickMenu', 'press OnClickSetting'];
      // The fixed draws ask "zero, one, two" and "one, two, zero" in turn.
      const answers = [[0, 1, 2], [1, 2, 0]];
      cases.forEach((c, i) => {
        // (A few frames first: a tap right after the refusal was now and then not seen; see the
        // notes of this test's commit.)
        lines.push(`# ${c.what}`, 'frames 30', 'press OnClickRestore', 'expect Window_ParentalGate/GO_Window shown',
          ...answers[i % 2].map((d) => `press OnClickDigit ${d}`),
          `expect-text Txt_BackupStatus "${c.says}"`, 'expect Window_ParentalGate/GO_Window hidden',
          'expect-files /Avatar 1', 'expect-files /Scene 2', 'expect-files /Movie 1');
      });
      lines.push('shot last.png', 'press OnClickClose', 'expect Settings/GO_Window hidden');
      fs.writeFileSync(path.join(served, 'restore_bad_backups.pwscript'), lines.join('\n') + '\n');
      fs.copyFileSync(path.join(served, 'restore_bad_backups.pwscript'), path.join(out, 'restore_bad_backups.pwscript'));
      fs.copyFileSync(path.join(journeys, 'restore_picked.pwscript'), path.join(served, 'restore_picked.pwscript'));

      const { server, address } = await startServer(root, served);
      const context = await newContext({ acceptDownloads: true });
      try {
        const page = await context.newPage();
        await touchable(page, context);
        const picked = answerPicker(page, [null, made, path.join(dir, 'empty.zip'), ...cases.map((c) => c.path)]);
        await page.goto(`${address}?play=restore_picked.pwscript&PENNYWHIM_GATE_DRAWS=0`);
        await outcome(page, 'the good restore');
        const before = await storedFiles(page);
        await page.goto(`${address}?play=restore_bad_backups.pwscript&PENNYWHIM_GATE_DRAWS=0`);
        await outcome(page, 'the bad backups');
        expect(picked.length === cases.length + 3, `the picker opened ${picked.length} times, not ${cases.length + 3}`);
        const after = await storedFiles(page);
        expect(JSON.stringify(after) === JSON.stringify(before),
               'the bad backups changed the stored files: ' + after.filter((f) => !before.includes(f)).join(', '));
        await keepShot(page, 'last', 'bad-backups');
        return cases.map((c) => `${c.what}: "${c.says.split('.')[0]}"`).join('; ');
      } finally {
        await context.close();
        await stopServer(server);
      }
    } finally {
      fs.rmSync(dir, { recursive: true, force: true });
    }
  },

  async 'storage-notice'() {
    // A fresh headless profile is not granted lasting storage.
    const { server, address } = await startServer();
    const said = [];
    try {
      for (const [locale, granted, script] of [['en-US', false, 'storage_not_kept'], ['fr-FR', false, 'storage_not_kept'],
                                               ['en-US', true, 'storage_kept']]) {
        const context = await newContext({ locale, acceptDownloads: true });
        try {
          const page = await context.newPage();
          await touchable(page, context);
          // Headless chromium grants lasting storage by its own measure of the site (bookmarked,
          // installed, often visited), which a test cannot earn: a grant is faked at the navigator.
          if (granted) await page.addInitScript(() => { navigator.storage.persist = () => Promise.resolve(true); });
          await page.goto(`${address}?play=${script}.pwscript`);
          await outcome(page, `${script} (${locale})`);
          const persisted = await page.evaluate(() => Module.pwPersisted);
          expect(persisted === granted, `the browser answered ${persisted} where the test asked for ${granted}`);
          for (const shot of granted ? ['kept'] : ['notice', 'notice-backup']) {
            await keepShot(page, shot, `storage-${locale}`);
          }
          said.push(`${locale} ${granted ? 'granted: no notice' : 'not granted: notice, and a tap on it backs up'}`);
        } finally {
          await context.close();
        }
      }
      return said.join('; ');
    } finally {
      await stopServer(server);
    }
  },

  async cleared() {
    // Works stored on one visit, then IndexedDB cleared as a browser short of room clears it
    // (localStorage, which eviction leaves, keeps the app's marker).
    const served = fs.mkdtempSync(path.join(os.tmpdir(), 'pennywhim-cleared-'));
    for (const name of fs.readdirSync(journeys)) fs.copyFileSync(path.join(journeys, name), path.join(served, name));
    fs.copyFileSync(path.join(repo, 'tests/journeys/avatar_save_twice.pwscript'), path.join(served, 'avatar_save_twice.pwscript'));
    const { server, address } = await startServer(root, served);
    const context = await newContext();
    try {
      const page = await context.newPage();
      await touchable(page, context);
      await page.goto(`${address}?play=avatar_save_twice.pwscript`);
      await outcome(page, 'the visit that stores works');
      expect((await storedFiles(page)).some((f) => f.startsWith('/data/Avatar/')), 'no avatar was stored');
      expect(await page.evaluate(() => localStorage.getItem('pennywhim-works-stored')) === '1',
             'nothing outside IndexedDB says works were stored');
      // Away from the app, so that no open connection holds the database.
      await page.goto(`${address}journeys/first_menu_frame.pwscript`);
      await page.evaluate(() => new Promise((resolve, reject) => {
        const request = indexedDB.deleteDatabase('/data');
        request.onsuccess = resolve;
        request.onerror = () => reject(request.error);
        request.onblocked = () => reject(new Error('the database is still open'));
      }));
      await page.goto(`${address}?play=storage_cleared.pwscript&language=1`);
      await outcome(page, 'the visit after the browser cleared the works');
      await keepShot(page, 'cleared', 'cleared-ja');
      await page.goto(`${address}?play=storage_cleared_once.pwscript`);
      await outcome(page, 'the visit after that');
      // A first visit ever, with nothing stored before, says nothing either.
      const fresh = await newContext();
      try {
        const first = await fresh.newPage();
        await touchable(first, fresh);
        await first.goto(`${address}?play=storage_cleared_once.pwscript`);
        await outcome(first, 'a first visit');
      } finally {
        await fresh.close();
      }
      return 'said once after IndexedDB was cleared, not on the next visit nor on a first visit';
    } finally {
      await context.close();
      await stopServer(server);
      fs.rmSync(served, { recursive: true, force: true });
    }
  },

  async 'keep-share'() {
    const { server, address } = await startServer();
    try {
      // Headless chromium has no share sheet (navigator.share is missing on Linux): kept and
      // shared files are downloads.
      const plain = await newContext({ acceptDownloads: true });
      let downloads = [];
      try {
        const page = await plain.newPage();
        await touchable(page, plain);
        page.on('download', (d) => downloads.push(d.suggestedFilename()));
        await page.goto(`${address}?play=keep_and_share.pwscript&PENNYWHIM_GATE_DRAWS=0`);
        await outcome(page, 'keeping and sharing without a share sheet');
        for (const shot of ['picture-notice', 'movie-notice', 'share-notice']) await keepShot(page, shot, 'keep');
        expect(downloads.filter((n) => n.endsWith('.png')).length === 2 && downloads.some((n) => n.endsWith('.gif')),
               'not downloaded: the picture, the GIF and the shared picture; got ' + downloads.join(', '));
      } finally {
        await plain.close();
      }
      // A share sheet faked at the navigator, as a phone's browser has it: it takes files. Each
      // visit has a profile of its own: a visit left on the stage with a thing placed keeps it as
      // work to recover, and the next visit would rightly ask about it first.
      const sharingContext = async () => {
        const context = await newContext({ acceptDownloads: true });
        await context.addInitScript(() => {
          window.pwShared = [];
          navigator.canShare = (data) => !!(data && data.files && data.files.length);
          navigator.share = (data) => {
            window.pwShared.push(data.files.map((f) => f.name + ' ' + f.type));
            return Promise.resolve();
          };
        });
        return context;
      };
      let shared = null;
      for (const [script, language, what, shot] of [
        ['share_sheet.pwscript', null, 'sharing with a share sheet', 'keep'],
        ['share_sheet_look.pwscript', 6, 'sharing with a share sheet, in German', 'keep-de'],
      ]) {
        const sharing = await sharingContext();
        try {
          const page = await sharing.newPage();
          await touchable(page, sharing);
          const before = downloads.length;
          page.on('download', (d) => downloads.push(d.suggestedFilename()));
          const query = language === null ? '' : `&language=${language}`;
          await page.goto(`${address}?play=${script}&PENNYWHIM_GATE_DRAWS=0${query}`);
          await outcome(page, what);
          const sheet = await page.evaluate(() => window.pwShared);
          expect(sheet.length === 1 && / image\/png$/.test(sheet[0][0]), `${what}: the share sheet got ` + JSON.stringify(sheet));
          expect(downloads.length === before, `${what}: the shared picture was downloaded as well`);
          await keepShot(page, 'sheet-notice', shot);
          shared = shared || sheet;
        } finally {
          await sharing.close();
        }
      }
      return `downloads ${downloads.join(', ')}; the share sheet got ${shared[0][0]}`;
    } finally {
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
