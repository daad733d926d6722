// What the page starts before the rest of its scripts run (page.js imports
// this first): the worker for its first run (first_script.js's, which has
// fetched the module of the program the link names itself) and that module,
// or the page's own of both, so that neither waits for the terminal to be
// set up. startWorker hands out that worker first, then a new one each time.
// The page's own texts are put in its reader's language here too, before
// the rest loads (shared/words.js).
import { adoptModule, loadModule } from '../run/program_modules.js';
import { fill } from '../shared/words.js';
import { PROGRAMS } from './programs.js';
import { readLink } from '../steps/step_link.js';
import { promiseIntegration } from '../run/key_messages.js';

const WORKER = '../run/worker_main.js';

function newWorker() {
  const worker = new Worker(new URL(WORKER, import.meta.url), { type: 'module' });
  // A failure before the run takes the worker is kept for it.
  worker.addEventListener('error', (event) => { worker.failed ??= event.message; });
  return worker;
}

fill(document);
// The page is laid out now, with its texts in: the terminal's module is
// usually still being read meanwhile, and a layout left for the next frame
// would come just as the page's set-up could start (page.js).
void document.body.offsetHeight;

// Whether the programs run on the page as it is served: an isolated page's
// wait on shared memory; a page that cannot be isolated (served over plain
// http under a host name, it has no service worker to add the headers) has
// them suspended while they wait, where the browser can.
export const runsAsServed = window.crossOriginIsolated
  || (!('serviceWorker' in navigator) && promiseIntegration());

let spare = null;
if (runsAsServed) spare = window.firstWorker ?? newWorker();  // first_script.js's, if it ran first
window.firstWorker = null;  // first_script.js, run late, starts none
if (runsAsServed) {
  const { program } = readLink(location.hash);
  if (!PROGRAMS.some(({ name }) => name === program)) {
    spare.fetched = null;  // a name the page does not know: what the worker fetched is no program's
  } else if (spare.fetched === program) {
    adoptModule(program, fetchedModule(spare));
  } else {
    loadModule(program);
  }
}

// The module the first worker fetched itself (first_script.js's promise of
// it, null where that or the worker failed); null too where the worker is
// ended before it told it.
function fetchedModule(worker) {
  return new Promise((resolve) => {
    worker.module.then(resolve);
    worker.ended = () => resolve(null);
  });
}

// A worker running worker_main.js for one run (page_run.js):
// onMessage(message) gets its messages, a failure of its scripts as a fault;
// fetched names the program whose module it fetched itself, if any.
export function startWorker(onMessage) {
  const worker = spare ?? newWorker();
  spare = null;
  worker.onmessage = (event) => onMessage(event.data);
  worker.onerror = (event) => onMessage({ kind: 'fault', message: event.message });
  if (worker.failed !== undefined) onMessage({ kind: 'fault', message: worker.failed });
  return {
    post: (message, transfer = []) => worker.postMessage(message, transfer),
    terminate: () => {
      worker.terminate();
      worker.ended?.();
    },
    fetched: worker.fetched ?? null,
  };
}
