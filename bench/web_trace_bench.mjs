// The cost of the stack trace in the web page's modules: fib_term 40 from
// Enter to its result, by the traced module the page runs and by an untraced
// build of the same sources, each in a Node worker through the page's own
// runner (as tests/web does); the fastest of RUNS runs each, and their ratio.
//   node bench/web_trace_bench.mjs SITE UNTRACED_FIB_TERM_WASM
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { Worker } from 'node:worker_threads';

import { shownText } from '../tests/web/shown_text.mjs';

const RUNS = 5;
const FIB_N = 40;
const PROMPT = shownText('...koji clan: ');
const RESULT = `${FIB_N}32459`;  // the answer, then F(40) in 16 bits, as the terminal shows them

const [site, untracedPath] = process.argv.slice(2);
if (!site || !untracedPath) {
  console.error('usage: node bench/web_trace_bench.mjs SITE UNTRACED_FIB_TERM_WASM');
  process.exit(2);
}
const { ProgramRun } = await import(pathToFileURL(path.resolve(site, 'program_run.js')));
const workerUrl = new URL('../tests/web/node_worker.mjs', import.meta.url);

// Milliseconds from the Enter after FIB_N to the result.
function timedRun(module) {
  return new Promise((resolve, reject) => {
    let output = '';
    let entered = 0;
    let measured = false;
    const run = new ProgramRun({
      module,
      startWorker: (onMessage) => {
        const worker = new Worker(workerUrl, { workerData: { site: path.resolve(site) } });
        worker.on('message', onMessage);
        return { post: (message) => worker.postMessage(message), terminate: () => worker.terminate() };
      },
      onOutput: (bytes) => {
        output += shownText(Buffer.from(bytes).toString('utf8'));
        if (entered === 0 && output.includes(PROMPT)) {
          entered = performance.now();
          run.type(`${FIB_N}\r`);
        } else if (entered !== 0 && !measured && output.includes(RESULT)) {
          measured = true;  // the stop's farewell comes through here too
          resolve(performance.now() - entered);
          run.stop();
        }
      },
      onEnd: (end) => { if (end.fault) reject(new Error(end.fault)); },
    });
  });
}

async function fastest(file) {
  const module = new WebAssembly.Module(await readFile(file));
  let best = Infinity;
  for (let i = 0; i < RUNS; ++i) best = Math.min(best, await timedRun(module));
  return best;
}

const traced = await fastest(path.join(site, 'programs', 'fib_term.wasm'));
const untraced = await fastest(untracedPath);
console.log(`fib_term ${FIB_N}, untraced module   ${untraced.toFixed(0)} ms`);
console.log(`fib_term ${FIB_N}, traced module     ${traced.toFixed(0)} ms`);
console.log(`traced / untraced              ${(traced / untraced).toFixed(2)}`);
