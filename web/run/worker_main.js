// The worker a program runs in, so that a long computation never holds up
// the page: the page posts the run's settings and its module, and the worker
// runs it. The page's first worker is named by the program whose module it
// is to fetch itself as it starts (page/first_script.js): on its own thread,
// while the page's is busy setting up, and before any message could reach it
// (a page holds its messages to a worker that has just started until its own
// thread is free). The run's settings then come with module null, and the
// program starts with whichever module is there first, its own or the
// page's (posted after the settings as {module}; the only one where its own
// failed). The module it compiled goes to the page too ({kind: 'module'},
// null where it failed), for the runs after. A page without shared memory
// posts no key buffer, and its keys as messages of their own
// (key_messages.js), before the run's start as well as after it.
import { runProgram } from './worker_run.js';
import { KeyInbox } from './key_messages.js';

const PROGRAM_NAME = /^[a-z_]+$/;  // a name that keeps the address in the programs' folder

let inbox = null;
let waiting = null;   // the settings of a run that waits for its module

async function compiledFrom(address) {
  try {
    return await WebAssembly.compileStreaming(fetch(address));
  } catch {
    return null;  // the page fetches its own, and tells why where it cannot
  }
}

// The promise of the module fetched here, of null where that failed.
const own = PROGRAM_NAME.test(self.name)
  ? compiledFrom(new URL(`../programs/${self.name}.wasm`, import.meta.url)) : null;
own?.then((module) => self.postMessage({ kind: 'module', module }));

function begin(settings, module) {
  waiting = null;
  if (settings.keyBuffer) self.onmessage = null;
  runProgram({ ...settings, module }, (message, transfer) => self.postMessage(message, transfer),
    inbox ??= new KeyInbox());
}

self.onmessage = ({ data }) => {
  if (data.kind !== undefined) {
    (inbox ??= new KeyInbox()).receive(data);
    return;
  }
  if (data.module !== null) {
    begin(waiting ?? data, data.module);
    return;
  }
  waiting = data;
  own?.then((module) => {
    if (module && waiting === data) begin(data, module);
  });
};
