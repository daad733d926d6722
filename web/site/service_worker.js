// The site's own service worker. It answers the site's requests from a cache
// of the whole site, with the two headers that make the page cross-origin
// isolated (its program worker waits on shared memory), so that the folder
// runs from any static server that sends no special headers, and with the
// network gone after one visit: every program, run before or not, and a
// reload. The build (web/site/build_stamp.mjs) writes the site's version and its
// files into the line below; a new version is a new worker, which caches the
// new site and drops the old one.
const SITE = { version: 'unstamped', files: [] };

const CACHE_PREFIX = 'site-';
const CACHE = `${CACHE_PREFIX}${SITE.version}`;
const ADDED_HEADERS = {
  'Cross-Origin-Opener-Policy': 'same-origin',
  'Cross-Origin-Embedder-Policy': 'require-corp',
  'Cross-Origin-Resource-Policy': 'same-origin',
};
const MATCH = { ignoreSearch: true, ignoreVary: true };

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // Straight from the server: a version is cached whole or not at all.
    await cache.addAll(['./', ...SITE.files].map((file) => new Request(file, { cache: 'reload' })));
    await self.skipWaiting();
  })());
});

// The message a page gets once a new version has taken it over. A page keeps
// it until its script listens, so a page that takes long to start misses none.
const NEW_VERSION = 'site-new-version';

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    let replaced = false;
    for (const name of await caches.keys()) {
      if (name.startsWith(CACHE_PREFIX) && name !== CACHE) {
        await caches.delete(name);
        replaced = true;
      }
    }
    await self.clients.claim();
    if (!replaced) return;
    for (const page of await self.clients.matchAll({ type: 'window' })) page.postMessage(NEW_VERSION);
  })());
});

// The response as the page gets it: the same body with the added headers.
// The body is already decoded, so its encoding and length headers go.
function withHeaders(response) {
  const headers = new Headers(response.headers);
  headers.delete('Content-Encoding');
  headers.delete('Content-Length');
  for (const [name, value] of Object.entries(ADDED_HEADERS)) headers.set(name, value);
  return new Response(response.body, {
    status: response.status, statusText: response.statusText, headers,
  });
}

async function answer(request) {
  const cache = await caches.open(CACHE);
  const cached = await cache.match(request, MATCH);
  if (cached) return withHeaders(cached);
  try {
    const response = await fetch(request);
    if (response.ok && SITE.files.length === 0) await cache.put(request, response.clone());
    return withHeaders(response);
  } catch (error) {
    if (request.mode === 'navigate') {
      const page = await cache.match('./', MATCH);
      if (page) return withHeaders(page);
    }
    return new Response(`Not available offline: ${new URL(request.url).pathname}\n`, {
      status: 503, headers: { 'Content-Type': 'text/plain; charset=utf-8', ...ADDED_HEADERS },
    });
  }
}

self.addEventListener('fetch', (event) => {
  const { request } = event;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(answer(request));
});
