// The site's own service worker. It answers the site's requests from a cache
// of the whole site, with the two headers that make the page cross-origin
// isolated (its program worker waits on shared memory), so that the folder
// runs from any static server that sends no special headers, and with the
// network gone after one visit: every program, run before or not, and a
// reload. The build (web/site/build_stamp.mjs) writes the site's version and its
// files, each with the SHA-256 of its content, into the line below; a new
// version is a new worker, which caches the new site and drops the old one.
//
// Several copies of the site may share one origin (a web space with a folder
// for each class): each copy's caches are named by its worker's scope, and a
// worker drops only older versions of its own scope. A file is kept, and
// answered from the cache, only with the content the build stamped: an entry
// that another page of the origin put there, or that went stale, is dropped
// and fetched again. A cache emptied by the browser or the user is filled
// again while the server can be reached: on a request for a file it lacks,
// and whenever a page asks (worker_registration.js does, on each load).
const SITE = { version: 'unstamped', files: {} };

// The page's catalogs and their choice of language (plain scripts, which name
// themselves on PAGE_WORDS), for the words of a page the worker cannot give.
importScripts('shared/words_choice.js', 'shared/words_en.js', 'shared/words_hr.js');

const SCOPE = self.registration.scope;
// "site SCOPE VERSION": a space, never in a URL or a version, ends the prefix
// and the scope; an older build's workers dropped every "site-" cache but
// their own, and so leave these alone.
const CACHE_PREFIX = 'site ';
const CACHE = `${CACHE_PREFIX}${SCOPE} ${SITE.version}`;
// An older build's one cache for the whole origin, "site-VERSION".
const UNSCOPED_CACHE = /^site-[0-9a-f]{16}$/;
const ADDED_HEADERS = {
  'Cross-Origin-Opener-Policy': 'same-origin',
  'Cross-Origin-Embedder-Policy': 'require-corp',
  'Cross-Origin-Resource-Policy': 'same-origin',
};
const MATCH = { ignoreSearch: true, ignoreVary: true };
// Unstamped (web/ served as it is), the worker keeps whatever it fetches.
const STAMPED = Object.keys(SITE.files).length > 0;
const ROOT = new URL('./', self.location).href;
// The address of each file kept, with the hash its content must have: the
// listed files, and the site's folder itself, which is its index.html.
const EXPECTED = new Map(Object.entries(SITE.files)
  .map(([file, hash]) => [new URL(file, ROOT).href, hash]));
if (STAMPED) EXPECTED.set(ROOT, SITE.files['index.html']);

// The messages between the worker and its pages. NEW_VERSION: a new version
// took the page over; a page keeps it until its script listens, so a page
// that takes long to start misses none. CHECK: a page asks that the cache be
// filled and checked; STATUS answers it, and also tells the pages of the
// scope when an install could not keep the whole site:
//   { type: STATUS, scope, problem, kept }
// problem: null, or { kind: 'missing', file, status } (the server answered
// status), { kind: 'unreachable', file }, { kind: 'changed', file } (content
// other than the stamped) or { kind: 'storage' } (no room); kept: 'whole',
// 'partly' (the page runs while the server can be reached) or 'old' (a new
// version could not be kept: the one kept before stays in use).
const NEW_VERSION = 'site-new-version';
const CHECK = 'site-check';
const STATUS = 'site-status';

const address = (url) => {
  const parsed = new URL(url);
  parsed.search = '';
  parsed.hash = '';
  return parsed.href;
};
const fileOf = (href) => (href === ROOT ? './' : href.slice(ROOT.length));

async function sha256(buffer) {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', buffer));
  return Array.from(digest, (byte) => byte.toString(16).padStart(2, '0')).join('');
}

// The response again, read whole, when its content has the hash expected;
// null when it has another, or when no file of the site is at its address.
async function checked(response, expected) {
  if (expected === undefined) return null;
  const body = await response.arrayBuffer();
  if (await sha256(body) !== expected) return null;
  const { status, statusText, headers } = response;
  return new Response(body, { status, statusText, headers });
}

// The cache's entry for the request (a Request, or an address), checked
// (unstamped: as it is); an entry that does not hold what the build made is
// dropped. null when none.
async function kept(cache, request) {
  const cached = await cache.match(request, MATCH);
  if (cached === undefined) return null;
  if (!STAMPED) return cached;
  const good = await checked(cached, EXPECTED.get(address(request.url ?? request)));
  if (good === null) await cache.delete(request, MATCH);
  return good;
}

class CacheProblem extends Error {
  constructor(problem) {
    super(problem.kind);
    this.problem = problem;
  }
}

const isQuota = (error) => error?.name === 'QuotaExceededError';

// The file at href, straight from the server, once its content is the one
// stamped; else a CacheProblem.
async function fetchChecked(href) {
  const file = fileOf(href);
  let response;
  try {
    response = await fetch(new Request(href, { cache: 'reload' }));
  } catch {
    throw new CacheProblem({ kind: 'unreachable', file });
  }
  if (!response.ok) throw new CacheProblem({ kind: 'missing', file, status: response.status });
  const good = await checked(response, EXPECTED.get(href));
  if (good === null) throw new CacheProblem({ kind: 'changed', file });
  return good;
}

// Puts into cache every file of the site that it lacks, each checked.
// Resolves to null once the cache holds them all, else to the first problem
// met (the files that could be kept are kept).
async function fill(cache) {
  const held = new Set((await cache.keys()).map((request) => address(request.url)));
  const wanted = [...EXPECTED.keys()].filter((href) => !held.has(href));
  const fetched = await Promise.allSettled(wanted.map(fetchChecked));
  let problem = null;
  for (const [index, result] of fetched.entries()) {
    if (result.status === 'rejected') {
      if (!(result.reason instanceof CacheProblem)) throw result.reason;
      problem ??= result.reason.problem;
      continue;
    }
    try {
      await cache.put(wanted[index], result.value);
    } catch (error) {
      if (!isQuota(error)) throw error;
      return { kind: 'storage' };
    }
  }
  return problem;
}

// Whether the cache called name is one of this scope's, of another version.
async function olderVersion(name) {
  if (name === CACHE) return false;
  if (name.startsWith(CACHE_PREFIX)) {
    return name.slice(CACHE_PREFIX.length, name.lastIndexOf(' ')) === SCOPE;
  }
  return UNSCOPED_CACHE.test(name) && await (await caches.open(name)).match(ROOT, MATCH) !== undefined;
}

// Drops this scope's older versions; resolves to whether there were any.
async function dropOlderVersions() {
  let dropped = false;
  for (const name of await caches.keys()) {
    if (await olderVersion(name)) {
      await caches.delete(name);
      dropped = true;
    }
  }
  return dropped;
}

// Tells every page of the scope, controlled by this worker or not yet.
async function tellPages(message) {
  const pages = await self.clients.matchAll({ type: 'window', includeUncontrolled: true });
  for (const page of pages) if (page.url.startsWith(SCOPE)) page.postMessage(message);
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    let problem = await fill(cache);
    // Room for one version but not two: the older one goes, and this one
    // is tried once more.
    const droppedOld = problem?.kind === 'storage' && await dropOlderVersions();
    if (droppedOld) problem = await fill(cache);
    if (problem !== null && self.registration.active !== null && !droppedOld) {
      // The version kept before stays, whole, in use, and a later visit
      // tries this one again.
      await caches.delete(CACHE);
      await tellPages({ type: STATUS, scope: SCOPE, problem, kept: 'old' });
      throw new CacheProblem(problem);
    }
    // Kept partly or not at all, the site still runs through this worker
    // while the server can be reached; its pages ask, and are told why.
    await self.skipWaiting();
  })());
});

// How long activation waits for the worker to take over the open pages and
// their workers. Firefox's claim ends only once every one has taken it, and a
// program's worker that waits for a key on shared memory takes it only once
// it is done waiting; until activation ends, every navigation of the scope
// (a reload, a second tab) waits too. The pages themselves are taken over
// within milliseconds; a program's worker goes on as it is.
const CLAIM_WAIT_MS = 500;

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    await dropOlderVersions();
    const claimed = self.clients.claim().catch(() => {});
    await Promise.race([claimed, new Promise((resolve) => { setTimeout(resolve, CLAIM_WAIT_MS); })]);
    // Every page it now answers for: one that an older version answered for
    // until now reloads (worker_registration.js), a new one pays no heed.
    for (const page of await self.clients.matchAll({ type: 'window' })) page.postMessage(NEW_VERSION);
  })());
});

self.addEventListener('message', (event) => {
  if (event.data !== CHECK) return;
  event.waitUntil((async () => {
    const problem = STAMPED ? await fill(await caches.open(CACHE)) : null;
    event.source?.postMessage({
      type: STATUS, scope: SCOPE, problem, kept: problem === null ? 'whole' : 'partly',
    });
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

// Keeps a file of the site fetched for a page, once checked; with no room
// left it is only not kept.
async function keep(cache, request, response) {
  const good = STAMPED ? await checked(response, EXPECTED.get(address(request.url))) : response;
  if (good === null) return;
  try {
    await cache.put(request, good);
  } catch (error) {
    if (!isQuota(error)) throw error;
  }
}

// What the page gets when neither the cache nor the server has the file: a
// page asked for is told so in words of the reader's language (the link's
// lang=, else the browser's languages, which its Accept-Language names too;
// the choice kept by the page's switch is in storage the worker cannot
// read), a file in a line of its own.
function unavailable(request) {
  const { pathname, searchParams } = new URL(request.url);
  const headers = { 'Content-Type': 'text/plain; charset=utf-8', ...ADDED_HEADERS };
  if (request.mode !== 'navigate') {
    return new Response(`Not available offline: ${pathname}\n`, { status: 503, headers });
  }
  const words = self.PAGE_WORDS;
  const lang = words.choose({ asked: searchParams.get('lang'),
    preferred: navigator.languages ?? [navigator.language] });
  const text = words[lang]['site.notOffline'].replace('{path}', () => pathname);  // the path as it is, a $ in it no pattern
  return new Response(`${text}\n`, { status: 503, headers: { ...headers, 'Content-Language': lang } });
}

async function answer(request, later) {
  const cache = await caches.open(CACHE);
  const cached = await kept(cache, request);
  if (cached) return withHeaders(cached);
  try {
    const response = await fetch(request);
    const listed = !STAMPED || EXPECTED.has(address(request.url));
    if (response.ok && listed) later(keep(cache, request, response.clone()));
    return withHeaders(response);
  } catch (error) {
    if (request.mode === 'navigate') {
      const page = await kept(cache, ROOT) ?? await kept(cache, `${ROOT}index.html`);
      if (page) return withHeaders(page);
    }
    return unavailable(request);
  }
}

// The answer when the cache itself failed (a version's cache dropped while
// one of its pages still asks, say): straight from the server. A request is
// always answered, so that no navigation or module load fails inside the
// worker.
async function answerAnyway(request) {
  try {
    return withHeaders(await fetch(request));
  } catch {
    return unavailable(request);
  }
}

self.addEventListener('fetch', (event) => {
  const { request } = event;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  const later = (promise) => event.waitUntil(promise.catch(() => {}));
  event.respondWith(answer(request, later).catch(() => answerAnyway(request)));
});
