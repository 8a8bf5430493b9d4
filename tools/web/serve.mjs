// Serves the web build on localhost with the headers that make the page cross-origin isolated,
// which threads (SharedArrayBuffer) need.
//   node tools/web/serve.mjs [--root build-web/bin] [--port 8080] [--journeys tests/journeys]
//                            [--while-stdin]
// Prints the address on its first line. /journeys/NAME.pwscript is read from the journeys folder.
// Only the loopback interface is listened on.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
};
const root = path.resolve(option('--root', 'build-web/bin'));
const journeys = path.resolve(option('--journeys', 'tests/journeys'));
const port = Number(option('--port', '8080'));

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream',
  '.png': 'image/png', '.json': 'application/json', '.webmanifest': 'application/manifest+json', '.pwscript': 'text/plain; charset=utf-8',
};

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
