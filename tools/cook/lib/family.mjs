// Entry point for tools/art/<family>/build.mjs scripts:
//   node tools/art/<family>/build.mjs --out <resource root> [--state <dir>] [--jobs N]
// Runs the family's cook function, prints what it did and how long it took, writes
// <state>/<family>.stamp on success, and exits non-zero with the failing source named on error.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { Cook } from './cook.mjs';
import { defaultJobs } from './pool.mjs';

export function parseArgs(argv) {
  const args = { out: null, state: null, jobs: defaultJobs(), rest: [] };
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i];
    const next = () => { if (i + 1 >= argv.length) throw new Error(`${a} needs a value`); return argv[++i]; };
    if (a === '--out') args.out = next();
    else if (a === '--state') args.state = next();
    else if (a === '--jobs') args.jobs = Math.max(1, parseInt(next(), 10) || 1);
    else args.rest.push(a);
  }
  return args;
}

// family: the folder name, or import.meta.url of the build script (its folder name is used).
export async function runFamily(family, fn) {
  if (family.startsWith('file:')) family = path.basename(path.dirname(fileURLToPath(family)));
  const t0 = performance.now();
  let cook;
  try {
    const args = parseArgs(process.argv.slice(2));
    cook = new Cook({ out: args.out, state: args.state, jobs: args.jobs, family });
    await fn(cook, args);
    const removed = cook.finish();
    const secs = ((performance.now() - t0) / 1000).toFixed(2);
    const p = cook.pool;
    console.log(`cook ${family}: ${cook.written.size} files (${cook.changed} changed${removed ? `, ${removed} stale removed` : ''}), ` +
      `${p.rasterised} rasterised, ${p.cache.hits} from cache, ${p.jobs} workers, ${secs} s`);
    if (args.state) fs.writeFileSync(path.join(args.state, `${family}.stamp`), `${secs}\n`);
  } catch (err) {
    console.error(`cook ${family}: error: ${err && err.message ? err.message : err}`);
    if (process.env.PW_COOK_DEBUG && err && err.stack) console.error(err.stack);
    process.exitCode = 1;
  } finally {
    if (cook) await cook.pool.close();
  }
}
