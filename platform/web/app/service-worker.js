// Keeps the app on the device after its first load, so that it opens with no network.
// The build writes this file's first two lines (tools: platform/web/app/make-kept.mjs): the
// version is a digest of the app's files, so a new build is a new worker. A new worker fills its
// own cache while the old one goes on serving the open tabs, and takes over only once every tab
// of the app is closed: a running app never has its files changed under it. The works live in
// IndexedDB, which no worker touches; only caches named "pennywhim-app-" are ever deleted.
const appCache = 'pennywhim-app-' + PW_VERSION;
// Other files of this origin (the journeys of a test run): the network first, a kept copy offline.
const otherCache = 'pennywhim-other';
const scope = new URL(self.registration.scope);

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(appCache).then((cache) =>
    cache.addAll(PW_FILES.map((name) => new Request(name, { cache: 'reload' })))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((names) => Promise.all(names
    .filter((name) => name.startsWith('pennywhim-app-') && name !== appCache)
    .map((name) => caches.delete(name)))).then(() => self.clients.claim()));
});

// The app's file a request asks for (its name as PW_FILES has it), or null.
function appFile(url) {
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return null;
  const name = url.pathname.slice(scope.pathname.length) || 'index.html';
  return PW_FILES.includes(name) ? name : null;
}

async function fromAppCache(name, request) {
  const cache = await caches.open(appCache);
  const kept = await cache.match(name);
  return kept || fetch(request);
}

async function networkFirst(request) {
  const cache = await caches.open(otherCache);
  try {
    const response = await fetch(request);
    // A full storage keeps no copy, but the network's answer is good all the same.
    if (response.ok) await cache.put(request, response.clone()).catch(() => {});
    return response;
  } catch (error) {
    const kept = await cache.match(request);
    if (kept) return kept;
    throw error;
  }
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== scope.origin) return;
  const name = appFile(url);
  event.respondWith(name ? fromAppCache(name, request) : networkFirst(request));
});
