// Readies a built web app to be kept by the browser: copies the app icons out of the cooked
// resources, and writes the service worker with the list of the app's files and a version that
// is a digest of them (a new build of any file is a new version; the same build, the same one).
//   node platform/web/app/make-kept.mjs BIN_DIR RESOURCE_DIR
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';

const [bin, resources] = process.argv.slice(2).map((p) => path.resolve(p));
if (!bin || !resources) {
  console.error('usage: make-kept.mjs BIN_DIR RESOURCE_DIR');
  process.exit(2);
}
const here = path.dirname(new URL(import.meta.url).pathname);

// The launcher sizes browsers ask for, from the app icon's own renders.
const icons = {
  48: 'AppIcon/pennywhim_48.png',
  128: 'AppIcon/pennywhim_128.png',
  192: 'AppIcon/android/mipmap-xxxhdpi/ic_launcher.png',
  256: 'AppIcon/pennywhim_256.png',
  512: 'AppIcon/pennywhim_512.png',
};
fs.mkdirSync(path.join(bin, 'icons'), { recursive: true });
for (const [size, source] of Object.entries(icons)) {
  fs.copyFileSync(path.join(resources, source), path.join(bin, 'icons', `pennywhim-${size}.png`));
}
fs.copyFileSync(path.join(here, 'manifest.webmanifest'), path.join(bin, 'manifest.webmanifest'));

// Everything the app opens with; the test tools beside it (gifenc, records) are not the app.
// The resources are every group the build packed (platform/web/groups/pack-groups.mjs): a new
// worker keeps them all, so that any screen opens offline.
const groups = JSON.parse(fs.readFileSync(path.join(bin, 'groups/groups.json'), 'utf8'));
const files = ['index.html', 'pennywhim-page.js', 'pennywhim-keep.js', 'pennywhim-groups.js', 'pennywhim.js',
  'pennywhim.wasm', 'pennywhim.worker.js', 'manifest.webmanifest', 'groups/groups.json',
  ...Object.keys(groups.groups).map((name) => `groups/${name}.data`),
  ...Object.keys(icons).map((size) => `icons/pennywhim-${size}.png`)];
const worker = fs.readFileSync(path.join(here, 'service-worker.js'));
const digest = crypto.createHash('sha256');
digest.update(worker);
for (const name of files) {
  const file = path.join(bin, name);
  if (!fs.existsSync(file)) {
    console.error(`make-kept: ${file} is missing`);
    process.exit(1);
  }
  digest.update(name + '\0');
  digest.update(fs.readFileSync(file));
}
const version = digest.digest('hex').slice(0, 16);
const out = path.join(bin, 'service-worker.js');
const text = `const PW_VERSION = '${version}';\nconst PW_FILES = ${JSON.stringify(files)};\n` + worker;
// Rewritten only when it changes, so that a rebuild of nothing is not a new worker.
if (!fs.existsSync(out) || fs.readFileSync(out, 'utf8') !== text) fs.writeFileSync(out, text);
