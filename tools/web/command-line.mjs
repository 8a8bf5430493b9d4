// What the web tools share of their command lines: the repository's root, and `--name VALUE`
// options taken out of the arguments, so that what is left are the names a tool was given.
import path from 'node:path';

export const repo = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');

export const args = process.argv.slice(2);

export function option(name, fallback) {
  const i = args.indexOf(name);
  if (i < 0) return fallback;
  const value = args[i + 1];
  args.splice(i, 2);
  return value;
}
