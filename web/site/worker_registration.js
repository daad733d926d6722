// The page's side of the site's service worker (service_worker.js): it
// registers the worker, which keeps the site for use offline and adds the
// headers that make the page cross-origin isolated. Served without those
// headers, the page reloads once as soon as the worker answers for it; a new
// version of the site, once its worker has taken over, is shown by a reload
// too while no program has been started, else from the next one. On a page
// that is already isolated the worker is registered only once the page has
// shown what it first shows, so that keeping the site never holds up the
// first prompt.
// At the root of the site, beside index.html, so that its scope is the whole
// site; named, as register() reads it, from the page's own address.
const WORKER = 'service_worker.js';
const RELOADED = 'site-worker-reloaded';  // in session storage: the one reload was made
const CONTROL_WAIT_MS = 3000;
const NEW_VERSION = 'site-new-version';  // the worker's message: a new version took over

// The notes, by their keys in the page's catalogs (shared/words_en.js, shared/words_hr.js).
const NOTES = {
  reloading: 'note.reloading',
  notIsolated: 'note.notIsolated',
  noWorker: 'note.noWorker',
  newVersion: 'note.newVersion',
};

const controlled = () => navigator.serviceWorker.controller !== null;

function whenControlled(timeoutMs) {
  if (controlled()) return Promise.resolve();
  return new Promise((resolve) => {
    navigator.serviceWorker.addEventListener('controllerchange', resolve, { once: true });
    setTimeout(resolve, timeoutMs);
  });
}

// note(key): puts the note of the catalog's key in view, or takes it away given null; started():
// whether a program has been started on the page; shown: a promise that
// settles once the page has shown its first screen (a program's first
// prompt, or the list alone). Resolves to true once the page can run
// programs, to false when it cannot (the note says why).
export async function setUpSiteWorker({ note, started, shown = Promise.resolve() }) {
  const isolated = window.crossOriginIsolated;
  if (isolated) sessionStorage.removeItem(RELOADED);
  if (!('serviceWorker' in navigator)) {
    if (!isolated) note(NOTES.noWorker);
    return isolated;
  }
  // The worker's word that a new version took the page over; it waits for the
  // page to listen, where a controllerchange before this point would be missed.
  const updating = controlled();
  navigator.serviceWorker.addEventListener('message', ({ data }) => {
    if (data !== NEW_VERSION || !updating || !window.crossOriginIsolated) return;
    if (started()) note(NOTES.newVersion);
    else location.reload();
  });
  navigator.serviceWorker.startMessages();
  const register = () => navigator.serviceWorker.register(WORKER, { updateViaCache: 'none' });
  if (isolated) {
    // The page runs as it is; without its worker it is only not kept offline.
    shown.then(register).catch(() => {});
    return true;
  }
  const registering = register();
  if (sessionStorage.getItem(RELOADED) !== null) {
    note(NOTES.notIsolated);
    return false;
  }
  note(NOTES.reloading);
  try {
    await registering;
    await navigator.serviceWorker.ready;
    await whenControlled(CONTROL_WAIT_MS);
  } catch {
    note(NOTES.noWorker);
    return false;
  }
  sessionStorage.setItem(RELOADED, '1');
  location.reload();
  return false;
}
