// Keeps the game on the device: every file of one build in a cache named for their content, so
// the page opens offline after one visit and a new build never mixes with the old one's files.
// The build step writes the list below (tools/pack-web.mjs); a new build makes a new worker.
const BUILD = /* build files */ { version: 'unbuilt', shell: [], game: [] };
const CACHE = 'beastway-' + BUILD.version;

self.addEventListener('install', (event) => {
  // The first visit's page loads the big files through this worker once it runs (see the fetch
  // handler), so only the page's shell is fetched here. A new build over an old one fetches
  // everything now, in the background: the page offers the reload when it is all here.
  const updating = !!self.registration.active;
  const files = updating ? BUILD.shell.concat(BUILD.game) : BUILD.shell;
  event.waitUntil(caches.open(CACHE).then((cache) =>
    cache.addAll(files.map((f) => new Request(f, { cache: 'reload' })))));
  if (!updating) self.skipWaiting();
});

self.addEventListener('activate', (event) => {
  // The old builds' caches go once this one serves.
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names
      .filter((n) => n.startsWith('beastway-') && n !== CACHE)
      .map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener('message', (event) => {
  if (event.data === 'take-over') self.skipWaiting();
});

// The build's files come from the cache; one not there yet (the first visit's game files) comes
// from the network and is kept. Anything else goes to the network untouched.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  const scope = new URL(self.registration.scope);
  let name = url.pathname.slice(scope.pathname.length);
  if (name === '' || request.mode === 'navigate') name = 'index.html';
  if (!BUILD.shell.includes(name) && !BUILD.game.includes(name)) return;
  event.respondWith(caches.open(CACHE).then(async (cache) => {
    const kept = await cache.match(name);
    if (kept) return kept;
    const fresh = await fetch(request);
    // Kept while the page reads it: the page's progress bar follows the same bytes.
    if (fresh.ok) event.waitUntil(cache.put(name, fresh.clone()));
    return fresh;
  }));
});
