// Reads back, field by field, the records a journey left in its data directory.
// Usage: node expect_records.mjs PENNYWHIM_RECORDS DATA_DIR EXPECTED.json
// EXPECTED.json: {"folder": "Scene", "class": "SSaveData", "files": N,
//                 "records": {"0": {FIELD: VALUE, ...}, ...}}
// Every field of every listed record is checked: a scalar equals its value; an array starts with
// the value's entries and is empty after them (null, 0 or false), at its full length (20 for the
// avatar arrays, 100 for the others); "PNG" stands for a picture that is a PNG; a field the file
// does not name must be empty (0, null, false, or an array of nothing but those).
import { execFileSync } from 'node:child_process';
import { readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';

const [tool, dataDir, expectedFile] = process.argv.slice(2);
const expected = JSON.parse(readFileSync(expectedFile, 'utf8'));
const folder = join(dataDir, expected.folder);
const faults = [];
const fault = (text) => faults.push(text);

const files = readdirSync(folder, { withFileTypes: true }).filter((e) => e.isFile());
if (files.length !== expected.files) fault(`${folder} holds ${files.length} files, not ${expected.files}`);

const isEmpty = (v) => v === null || v === 0 || v === false;
const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);

for (const [name, want] of Object.entries(expected.records)) {
  let dump;
  try {
    dump = JSON.parse(execFileSync(tool, ['dump', join(folder, name)], { encoding: 'utf8', maxBuffer: 1 << 28 }));
  } catch (e) {
    fault(`${name}: does not read: ${e.message}`);
    continue;
  }
  if (dump.class !== expected.class) fault(`${name}: class ${dump.class}`);
  if (dump.showable !== true) fault(`${name}: not showable`);
  for (const key of Object.keys(want)) {
    if (!(key in dump.record)) fault(`${name}: has no field ${key}`);
  }
  for (const [key, value] of Object.entries(dump.record)) {
    const w = want[key];
    if (Array.isArray(value)) {
      const length = key.includes('Avatar') ? 20 : 100;
      if (value.length !== length) fault(`${name}.${key}: ${value.length} entries, not ${length}`);
      const used = w === undefined ? [] : w;
      if (!same(value.slice(0, used.length), used))
        fault(`${name}.${key}: starts ${JSON.stringify(value.slice(0, used.length))}, not ${JSON.stringify(used)}`);
      const rest = value.slice(used.length).findIndex((v) => !isEmpty(v));
      if (rest >= 0) fault(`${name}.${key}[${used.length + rest}] = ${JSON.stringify(value[used.length + rest])}, not empty`);
    } else if (w === 'PNG') {
      if (typeof value !== 'string' || !value.endsWith('PNG>')) fault(`${name}.${key}: ${value} is no PNG`);
    } else if (w === undefined) {
      if (!isEmpty(value)) fault(`${name}.${key} = ${JSON.stringify(value)}, not empty`);
    } else if (!same(value, w)) {
      fault(`${name}.${key} = ${JSON.stringify(value)}, not ${JSON.stringify(w)}`);
    }
  }
}
if (faults.length) {
  for (const f of faults) console.log(`FAIL: ${f}`);
  process.exit(1);
}
console.log(`PASS: ${Object.keys(expected.records).length} records read back field by field`);
