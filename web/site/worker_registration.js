// The page's side of the site's service worker (service_worker.js): it
// registers the worker, which keeps the site for use offline and adds the
// headers that make the page cross-origin isolated. Served without those
// headers, the page reloads once as soon as the worker answers for it; a new
// version of the site, once its worker has taken over, is shown by a reload
// too while no program has been started, else from the next one. On a page
// that is already isolated the worker is registered only once the page has
// shown what it first shows, so that keeping the site never holds up the
// first prompt. On each load the page asks its worker to fill and check the
// kept site, and says in its note when the site could not be kept whole.
// Where the page has no service worker (plain http under a host name), it
// runs its programs suspended while they wait, if the browser can.
import { promiseIntegration } from '../run/key_messages.js';

// At the root of the site, beside index.html, so that its scope is the whole
// site; named, as register() reads it, from the page's own address.
const WORKER = 'service_worker.js';
// The worker's scope, its folder: each copy of the site on one origin has its own.
const SCOPE = new URL('./', new URL(WORKER, document.baseURI)).href;
// In session storage, for this scope: when the one reload was made. A page
// isolated by the reload cannot take the mark away for a later page of the
// tab (it has a copy of the tab's session storage of its own), so a mark
// counts only for a page that loads soon after it was set, and only once.
const RELOADED = `site-worker-reloaded ${SCOPE}`;
const RELOAD_COUNTS_MS = 30_000;
const CONTROL_WAIT_MS = 3000;
// How long the page waits for its worker to start before it says so; it
// waits on, and still reloads once the worker answers.
const START_WAIT_MS = 20_000;
// The worker's messages (service_worker.js says what each holds).
const NEW_VERSION = 'site-new-version';
const CHECK = 'site-check';
const STATUS = 'site-status';

const NOTES = {
  reloading: 'Preparing the page to run from this server: it reloads once, in a moment.',
  slow: 'Preparing the page to run from this server is taking long: it is fetching the '
    + 'files it keeps, and reloads once, when they are in. If nothing changes, reload the page.',
  notIsolated: 'This browser did not let the page run its programs from this server. '
    + 'Serve the folder with the headers "Cross-Origin-Opener-Policy: same-origin" and '
    + '"Cross-Origin-Embedder-Policy: require-corp", or try another browser.',
  noWorker: 'This page needs a browser with service workers, served from http://localhost '
    + 'or over https, to run its programs here; or a server that sends the headers '
    + '"Cross-Origin-Opener-Policy: same-origin" and "Cross-Origin-Embedder-Policy: require-corp".',
  workerFailed: 'The page could not start its service worker on this server, so its programs '
    + 'cannot run here. Reload the page to try again; or serve the folder with the headers '
    + '"Cross-Origin-Opener-Policy: same-origin" and "Cross-Origin-Embedder-Policy: require-corp".',
  noWaiting: 'This browser cannot run the programs from this address: served over plain http '
    + 'under a name other than localhost, the page can neither be isolated nor hold a program '
    + 'while it waits for a key. Serve the folder over https, or open it as http://localhost '
    + 'on the computer that serves it; or open the page in a newer browser.',
  newVersion: 'A new version of the page is ready: reload the page to use it.',
};
// Why the site could not be kept (a worker's problem), and what follows.
const PROBLEMS = {
  missing: ({ file, status }) => `The server did not send the page's file ${file} `
    + `(it answered ${status}).`,
  unreachable: ({ file }) => `The page's file ${file} could not be fetched from the server.`,
  changed: ({ file }) => `The server sent a file ${file} other than the one this version `
    + 'of the page was built with.',
  storage: () => 'The browser gave this site too little storage room to keep the page: '
    + 'free some room, or allow this site more, in the browser\'s settings.',
};
const KEPT = {
  partly: 'So the page is not kept for use offline: it runs while the server can be reached. '
    + 'Reload the page to try again.',
  old: 'So a new version of the page could not be kept: the page runs the version kept '
    + 'before. Reload the page to try again.',
};

const controlled = () => navigator.serviceWorker.controller !== null;

function whenControlled(timeoutMs) {
  if (controlled()) return Promise.resolve();
  return new Promise((resolve) => {
    navigator.serviceWorker.addEventListener('controllerchange', resolve, { once: true });
    setTimeout(resolve, timeoutMs);
  });
}

// Whether this load is the one reload made here; the mark is used up.
function isTheReload() {
  const made = Number(sessionStorage.getItem(RELOADED));
  sessionStorage.removeItem(RELOADED);
  return made > 0 && Date.now() - made < RELOAD_COUNTS_MS;
}

// Settles once the registration has an active worker (true), or once its
// worker could not be installed and none is active (false). While no
// worker has started after START_WAIT_MS, slow() is called, once.
function whenStarted(registration, slow) {
  return new Promise((resolve) => {
    const timer = setTimeout(slow, START_WAIT_MS);
    const settle = (started) => {
      clearTimeout(timer);
      resolve(started);
    };
    const coming = (worker) => worker !== null && worker.state !== 'redundant';
    const look = () => {
      if (registration.active !== null) settle(true);
      else if (!coming(registration.installing) && !coming(registration.waiting)) settle(false);
    };
    const watch = (worker) => worker?.addEventListener('statechange', look);
    watch(registration.installing);
    watch(registration.waiting);
    registration.addEventListener('updatefound', () => watch(registration.installing));
    look();
  });
}

// note(words): puts a note in view, or takes it away given null; started():
// whether a program has been started on the page; shown: a promise that
// settles once the page has shown its first screen (a program's first
// prompt, or the list alone). Resolves to true once the page can run
// programs, to false when it cannot (the note says why).
export async function setUpSiteWorker({ note, started, shown = Promise.resolve() }) {
  const isolated = window.crossOriginIsolated;
  const reloaded = isTheReload();
  if (!('serviceWorker' in navigator)) {
    // Programs that cannot wait on shared memory are suspended while they wait.
    if (isolated || promiseIntegration()) return true;
    note(NOTES.noWaiting);
    return false;
  }
  const container = navigator.serviceWorker;
  // The worker's word that a new version took the page over; it waits for the
  // page to listen, where a controllerchange before this point would be missed.
  const updating = controlled();
  container.addEventListener('message', ({ data }) => {
    if (!window.crossOriginIsolated) return;  // the page is about to reload
    if (data === NEW_VERSION && updating) {
      if (started()) note(NOTES.newVersion);
      else location.reload();
    } else if (data?.type === STATUS && data.scope === SCOPE && data.problem !== null) {
      note(`${PROBLEMS[data.problem.kind](data.problem)} ${KEPT[data.kept]}`);
    }
  });
  const check = () => container.controller?.postMessage(CHECK);
  container.addEventListener('controllerchange', check);
  container.startMessages();
  check();
  const register = () => container.register(WORKER, { updateViaCache: 'none' });
  if (isolated) {
    // The page runs as it is; without its worker it is only not kept offline.
    shown.then(register).catch(() => {});
    return true;
  }
  const registering = register();
  if (reloaded) {
    note(NOTES.notIsolated);
    return false;
  }
  note(NOTES.reloading);
  try {
    if (!await whenStarted(await registering, () => note(NOTES.slow))) {
      note(NOTES.workerFailed);
      return false;
    }
    await whenControlled(CONTROL_WAIT_MS);
  } catch {
    note(NOTES.noWorker);
    return false;
  }
  sessionStorage.setItem(RELOADED, String(Date.now()));
  location.reload();
  return false;
}
