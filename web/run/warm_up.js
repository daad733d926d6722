// Runs a program once where nobody sees it, while its reader's run waits for
// keys: the browser compiles a module's functions fully only once they have
// run a while, and the compiled module keeps that code for every run after.
// Each module is run once: it is given WARM_UP_KEYS at its prompts, and
// stopped if it has not ended within WARM_UP_MS.
import { ProgramRun } from './page_run.js';

const WARM_UP_KEYS = '40\r'.repeat(4);
const WARM_UP_MS = 500;

const warmed = new WeakSet();

// module: the compiled program, or a promise of it; startWorker: as
// ProgramRun's.
export function warmUp(module, startWorker) {
  Promise.resolve(module).then((compiled) => {
    if (warmed.has(compiled)) return;
    warmed.add(compiled);
    let timer = null;
    const run = new ProgramRun({
      module: compiled, startWorker, onOutput: () => {}, onEnd: () => clearTimeout(timer),
    });
    timer = setTimeout(() => run.stop(), WARM_UP_MS);
    run.type(WARM_UP_KEYS);
  }, () => {});  // a module that cannot be had is told of by its run
}
