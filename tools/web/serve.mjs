// Serves the web build on localhost with the headers that make the page cross-origin isolated,
// which threads (SharedArrayBuffer) need.
//   node tools/web/serve.mjs [--root build-web/bin] [--port 8080] [--journeys tests/journeys]
//                            [--seeds DIR] [--while-stdin]
// Prints the address on its first line. /journeys/NAME.pwscript is read from the journeys folder,
// and with --seeds /seeds/NAME/... from that folder (data directories a journey may start on).
// Only the loopback interface is listened on.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
};
const root = path.resolve(option('--root', 'build-web/bin'));
const journeys = path.resolve(option('--journeys', 'tests/journeys'));
const seeds = args.includes('--seeds') ? path.resolve(option('--seeds', '')) : null;
const port = Number(option('--port', '8080'));

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream',
  '.png': 'image/png', '.json': 'application/json', '.webmanifest': 'application/manifest+json', '.pwscript': 'text/plain; charset=utf-8',
};

// The app's code and tables shrink to about a third with gzip, as any web server would send them
// (the resource groups too: their pictures are compressed already, their tables, texts and fonts
// are not). Each file is compressed once per change.
const compressible = new Set(['.wasm', '.js', '.json', '.html', '.webmanifest', '.data']);
const compressed = new Map();  // file -> { mtimeMs, size, bytes }
// Null when gzip would not pay: a group of pictures is tried on its first megabyte only, so the
// server does not stall compressing tens of megabytes for nothing.
function gzipped(file, stat) {
  const kept = compressed.get(file);
  if (kept && kept.mtimeMs === stat.mtimeMs && kept.size === stat.size) return kept.bytes;
  const raw = fs.readFileSync(file);
  const sample = raw.subarray(0, 1 << 20);
  const pays = zlib.gzipSync(sample, { level: 1 }).length < 0.9 * sample.length;
  const bytes = pays ? zlib.gzipSync(raw, { level: 6 }) : null;
  compressed.set(file, { mtimeMs: stat.mtimeMs, size: stat.size, bytes });
  return bytes;
}

// A request's path inside `base`, or null when it would leave it.
function inside(base, relative) {
  const file = path.resolve(base, '.' + path.posix.normalize('/' + relative));
  return file === base || file.startsWith(base + path.sep) ? file : null;
}

const server = http.createServer((request, response) => {
  const url = new URL(request.url, 'http://localhost');
  let pathname;
  try {
    pathname = decodeURIComponent(url.pathname);
  } catch {
    response.writeHead(400).end();
    return;
  }
  if (pathname.endsWith('/')) pathname += 'index.html';
  const file = pathname.startsWith('/journeys/')
    ? inside(journeys, pathname.slice('/journeys/'.length))
    : pathname.startsWith('/seeds/') ? seeds && inside(seeds, pathname.slice('/seeds/'.length))
      : inside(root, pathname);
  const headers = {
    'Cross-Origin-Opener-Policy': 'same-origin',
    'Cross-Origin-Embedder-Policy': 'require-corp',
    'Cross-Origin-Resource-Policy': 'same-origin',
    'Cache-Control': 'no-cache',
  };
  if (!file || request.method !== 'GET' && request.method !== 'HEAD') {
    response.writeHead(file ? 405 : 403, headers).end();
    return;
  }
  fs.stat(file, (error, stat) => {
    if (error || !stat.isFile()) {
      response.writeHead(404, headers).end();
      return;
    }
    headers['Content-Type'] = types[path.extname(file)] || 'application/octet-stream';
    const bytes = compressible.has(path.extname(file)) &&
      /\bgzip\b/.test(request.headers['accept-encoding'] || '') ? gzipped(file, stat) : null;
    if (bytes) {
      headers['Content-Encoding'] = 'gzip';
      headers['Content-Length'] = bytes.length;
      headers.Vary = 'Accept-Encoding';
      response.writeHead(200, headers);
      response.end(request.method === 'HEAD' ? undefined : bytes);
      return;
    }
    headers['Content-Length'] = stat.size;
    response.writeHead(200, headers);
    if (request.method === 'HEAD') response.end();
    else fs.createReadStream(file).pipe(response);
  });
});

// A test runner's server ends with its runner, even one that was killed: its stdin closes.
if (args.includes('--while-stdin')) {
  process.stdin.resume();
  process.stdin.on('end', () => process.exit(0));
}

server.listen(port, '127.0.0.1', () => {
  console.log(`http://localhost:${server.address().port}/`);
});
