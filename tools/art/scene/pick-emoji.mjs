// Copies the sticker icons that assets/scene/catalogue.json names out of an installed
// @iconify-json/fluent-emoji-flat package into assets/scene/emoji/, so the build needs no network.
// Run by hand after changing the catalogue:
//   (cd /tmp/x && npm install @iconify-json/fluent-emoji-flat)
//   node tools/art/scene/pick-emoji.mjs /tmp/x/node_modules/@iconify-json/fluent-emoji-flat
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const assets = path.resolve(here, '../../../assets/scene');
const pkg = process.argv[2];
if (!pkg) {
  console.error('usage: pick-emoji.mjs <path of @iconify-json/fluent-emoji-flat>');
  process.exit(2);
}
const set = JSON.parse(fs.readFileSync(path.join(pkg, 'icons.json'), 'utf8'));
const info = JSON.parse(fs.readFileSync(path.join(pkg, 'package.json'), 'utf8'));
const catalogue = JSON.parse(fs.readFileSync(path.join(assets, 'catalogue.json'), 'utf8'));

const wanted = new Set();
for (const letter of ['B', 'C', 'D']) {
  for (const n of catalogue[letter].stickers) wanted.add(n);
  for (const a of catalogue[letter].animated) wanted.add(a.icon);
}
const icons = {};
const missing = [];
for (const name of [...wanted].sort()) {
  let icon = set.icons[name];
  let hFlip = false;
  if (!icon && set.aliases?.[name]) {
    hFlip = !!set.aliases[name].hFlip;
    icon = set.icons[set.aliases[name].parent];
  }
  if (!icon) { missing.push(name); continue; }
  icons[name] = {
    body: icon.body,
    width: icon.width ?? set.width ?? 16,
    height: icon.height ?? set.height ?? 16,
    ...(hFlip ? { hFlip: true } : {}),
  };
}
if (missing.length) {
  console.error('not in the icon set: ' + missing.join(', '));
  process.exit(1);
}
fs.mkdirSync(path.join(assets, 'emoji'), { recursive: true });
fs.writeFileSync(path.join(assets, 'emoji', 'fluent-emoji-flat.json'),
  JSON.stringify({ source: `${info.name} ${info.version}`, license: info.license, icons }, null, 0) + '\n');
console.log(`copied ${Object.keys(icons).length} icons`);
