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
// runs its programs suspended while they wait, if the browser can, and says
// quietly that it is not kept for use offline there.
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

// The notes, by their keys in the page's catalogs (shared/words_en.js, shared/words_hr.js).
const NOTES = {
  reloading: 'note.reloading',
  slow: 'note.slow',
  notIsolated: 'note.notIsolated',
  noWorker: 'note.noWorker',
  workerFailed: 'note.workerFailed',
  noWaiting: 'note.noWaiting',
  newVersion: 'note.newVersion',
  onlyOnline: 'note.onlyOnline',
};
// Why the site could not be kept (a worker's problem, its kind: missing,
// unreachable, changed, storage), and what follows (kept: partly, old): one
// sentence each, said one after the other.
const PROBLEMS = { missing: 'note.missing', unreachable: 'note.unreachable', changed: 'note.changed',
  storage: 'note.storage' };
const KEPT = { partly: 'note.keptPartly', old: 'note.keptOld' };
const problemNote = (problem, kept) => ['note.notKept',
  { problem: { key: PROBLEMS[problem.kind], params: problem }, kept: { key: KEPT[kept] } }];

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

// note(key, params): puts the note of the catalog's key in view, or takes it
// away given null; aside(key): puts a quieter line of the catalog's key in
// view, for what the reader need not act on; started():
// whether a program has been started on the page; shown: a promise that
// settles once the page has shown its first screen (a program's first
// prompt, or the list alone). Resolves to true once the page can run
// programs, to false when it cannot (the note says why).
export async function setUpSiteWorker({ note, aside, started, shown = Promise.resolve() }) {
  const isolated = window.crossOriginIsolated;
  const reloaded = isTheReload();
  if (!('serviceWorker' in navigator)) {
    // Programs that cannot wait on shared memory are suspended while they
    // wait. With no worker to keep it, the page runs only while its server
    // can be reached.
    if (isolated || promiseIntegration()) {
      aside(NOTES.onlyOnline);
      return true;
    }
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
      note(...problemNote(data.problem, data.kept));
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
