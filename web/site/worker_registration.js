// The page's side of the site's service worker (service_worker.js): it
// registers the worker, which keeps the site for use offline and adds the
// headers that make the page cross-origin isolated. Served without those
// headers, the page reloads once as soon as the worker answers for it; a new
// version of the site, once its worker has taken over, is shown by a reload
// too while no program has been started, else from the next one. On a page
// that is already isolated the worker is registered only once the page has
// shown what it first shows, so that keeping the site never holds up the
// first prompt.
import { promiseIntegration } from '../run/key_messages.js';

// At the root of the site, beside index.html, so that its scope is the whole
// site; named, as register() reads it, from the page's own address.
const WORKER = 'service_worker.js';
const RELOADED = 'site-worker-reloaded';  // in session storage: the one reload was made
const CONTROL_WAIT_MS = 3000;
const NEW_VERSION = 'site-new-version';  // the worker's message: a new version took over

const NOTES = {
  reloading: 'Preparing the page to run from this server: it reloads once, in a moment.',
  notIsolated: 'This browser did not let the page run its programs from this server. '
    + 'Serve the folder with the headers "Cross-Origin-Opener-Policy: same-origin" and '
    + '"Cross-Origin-Embedder-Policy: require-corp", or try another browser.',
  noWorker: 'This page needs a browser with service workers, served from http://localhost '
    + 'or over https, to run its programs here; or a server that sends the headers '
    + '"Cross-Origin-Opener-Policy: same-origin" and "Cross-Origin-Embedder-Policy: require-corp".',
  noWaiting: 'This browser cannot run the programs from this address: served over plain http '
    + 'under a name other than localhost, the page can neither be isolated nor hold a program '
    + 'while it waits for a key. Serve the folder over https, or open it as http://localhost '
    + 'on the computer that serves it; or open the page in a newer browser.',
  newVersion: 'A new version of the page is ready: reload the page to use it.',
};

const controlled = () => navigator.serviceWorker.controller !== null;

function whenControlled(timeoutMs) {
  if (controlled()) return Promise.resolve();
  return new Promise((resolve) => {
    navigator.serviceWorker.addEventListener('controllerchange', resolve, { once: true });
    setTimeout(resolve, timeoutMs);
  });
}

// note(words): puts a note in view, or takes it away given null; started():
// whether a program has been started on the page; shown: a promise that
// settles once the page has shown its first screen (a program's first
// prompt, or the list alone). Resolves to true once the page can run
// programs, to false when it cannot (the note says why).
export async function setUpSiteWorker({ note, started, shown = Promise.resolve() }) {
  const isolated = window.crossOriginIsolated;
  if (isolated) sessionStorage.removeItem(RELOADED);
  if (!('serviceWorker' in navigator)) {
    // Programs that cannot wait on shared memory are suspended while they wait.
    if (isolated || promiseIntegration()) return true;
    note(NOTES.noWaiting);
    return false;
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
