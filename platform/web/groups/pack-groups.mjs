// Packs the cooked resource root into the groups the web build fetches (resource-groups.json
// beside this file): one BIN/groups/<name>.data per group, the files' bytes one after another, and
// BIN/groups/groups.json with each group's size and where each of its files lies, the screens'
// needs and the order of the background fetches. The cook's family manifests (STATE/<family>.files)
// say which family made which file, so a new picture lands in its screen's group by itself.
//   node platform/web/groups/pack-groups.mjs RESOURCE_DIR COOK_STATE_DIR BIN_DIR [EXTRA=/resources/PATH ...]
// An EXTRA file (a file from outside the cook, such as libthai's dictionary) goes in the shell.
import fs from 'node:fs';
import path from 'node:path';

const [resources, state, bin, ...extras] = process.argv.slice(2);
if (!resources || !state || !bin) {
  console.error('usage: pack-groups.mjs RESOURCE_DIR COOK_STATE_DIR BIN_DIR [FILE=/resources/PATH ...]');
  process.exit(2);
}
const here = path.dirname(new URL(import.meta.url).pathname);
const rules = JSON.parse(fs.readFileSync(path.join(here, 'resource-groups.json'), 'utf8'));
const SHELL = 'shell';

function walk(dir, base = '') {
  return fs.readdirSync(dir, { withFileTypes: true }).flatMap((e) => {
    const rel = base ? `${base}/${e.name}` : e.name;
    return e.isDirectory() ? walk(path.join(dir, e.name), rel) : [rel];
  }).sort();
}

function familyFiles(family) {
  const manifest = path.join(state, `${family}.files`);
  if (!fs.existsSync(manifest)) throw new Error(`${manifest} is missing: the cook has not run`);
  return new Set(fs.readFileSync(manifest, 'utf8').split('\n').filter(Boolean));
}

// The group a cooked file belongs to: the first rule that claims it, else the shell.
const claims = Object.entries(rules.groups).map(([name, rule]) => {
  const families = (rule.families || []).map(familyFiles);
  return {
    name,
    claims: (rel) => (!rule.kinds || rule.kinds.some((k) => rel.endsWith(k))) &&
      (families.some((f) => f.has(rel)) || (rule.folders || []).some((p) => rel === p || rel.startsWith(p))),
  };
});
for (const [screen, needs] of Object.entries({ ...rules.screens, ...rules.languages })) {
  for (const name of needs) if (!rules.groups[name]) throw new Error(`${screen} needs unknown group "${name}"`);
}

const members = new Map([[SHELL, []], ...Object.keys(rules.groups).map((n) => [n, []])]);
for (const rel of walk(resources)) {
  const group = claims.find((c) => c.claims(rel));
  members.get(group ? group.name : SHELL).push({ name: `/resources/${rel}`, file: path.join(resources, rel) });
}
for (const extra of extras) {
  const at = extra.lastIndexOf('=');
  members.get(SHELL).push({ name: extra.slice(at + 1), file: extra.slice(0, at) });
}

const out = path.join(bin, 'groups');
fs.mkdirSync(out, { recursive: true });
const index = { groups: {}, screens: rules.screens, languages: rules.languages, prefetch: rules.prefetch };
for (const [name, files] of members) {
  // (A tree without bundled fonts has empty font groups; anything else empty is worth a look.)
  if (!files.length) console.log(`group ${name}: no files (is its rule right?)`);
  const parts = [];
  const entries = [];
  let at = 0;
  for (const f of files) {
    const bytes = fs.readFileSync(f.file);
    entries.push([f.name, at, at + bytes.length]);
    parts.push(bytes);
    at += bytes.length;
  }
  const data = Buffer.concat(parts);
  const target = path.join(out, `${name}.data`);
  // Rewritten only when it changes, so that a rebuild of nothing is not a new service worker.
  if (!fs.existsSync(target) || !fs.readFileSync(target).equals(data)) fs.writeFileSync(target, data);
  index.groups[name] = { bytes: at, files: entries };
}
const text = JSON.stringify(index);
const indexFile = path.join(out, 'groups.json');
if (!fs.existsSync(indexFile) || fs.readFileSync(indexFile, 'utf8') !== text) fs.writeFileSync(indexFile, text);
for (const [name, g] of Object.entries(index.groups)) {
  console.log(`group ${name}: ${g.files.length} files, ${(g.bytes / 1e6).toFixed(1)} MB`);
}
