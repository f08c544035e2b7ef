// DERRIX's service worker: keeps the page's files for offline play. The build
// writes its own name into the cache's (a digest of the page's files), so a
// new build installs a new worker whose cache replaces the old one.
'use strict';
const cacheName = 'derrix-@BUILD@';
const files = ['./', 'index.html', 'index.js', 'index.wasm', 'index.data', 'manifest.webmanifest',
  'icons/derrix-16.png', 'icons/derrix-32.png', 'icons/derrix-192.png', 'icons/derrix-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(files)).then(() => self.skipWaiting()));
});

// Older builds' caches go once this worker takes over.
self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('derrix-') && n !== cacheName)
      .map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The page's own files from the cache, whatever the address's options
// (?virtual=1 and the like); anything else from the network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(cacheName)
    .then((cache) => cache.match(request, { ignoreSearch: true }))
    .then((cached) => cached || fetch(request)));
});
