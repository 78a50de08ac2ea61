// The page's service worker: keeps one build's files in a cache named after the build, so a second
// visit starts without the network, and a new build (a new worker, a new cache name) replaces the old
// cache. The build fills in VERSION and FILES (web/finish-page.mjs).
const VERSION = '{{VERSION}}';
const FILES = {{FILES}};
const CACHE = 'wobble-road-' + VERSION;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('wobble-road-') && n !== CACHE)
      .map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The build's own files from its cache (a page address with options is the page itself), anything else
// from the network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  const page = request.mode === 'navigate';
  event.respondWith(caches.open(CACHE)
    .then((cache) => (page ? cache.match('./', { ignoreSearch: true }) : cache.match(request)))
    .then((cached) => cached || fetch(request)));
});
