// The page's traced modules run a recursion's subtrees proven once the trace's
// lines are written, with only their counts kept; a run asked for every level
// checked runs each call. Both give the page the same events, the same
// end counts (calls, current and deepest level, free bytes) and the same
// refused call: fib_term and fib_sum whole, fib_term refused after most of
// its tree.
//   WEB_SITE=build-web/site node --test tests/web/node/proven_counts.test.mjs
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { test } from 'node:test';
import { pathToFileURL } from 'node:url';

import { nodeWorkerStarter } from './drivers.mjs';

const site = path.resolve(process.env.WEB_SITE ?? 'build-web/site');
const { ProgramRun } = await import(pathToFileURL(path.join(site, 'run/page_run.js')));
const { recordEvents } = await import(pathToFileURL(path.join(site, 'trace/trace_record.js')));

// Runs program with all of typed waiting for it; what the trace told the page.
async function tracedRun(program, typed, everyLevel) {
  const module = new WebAssembly.Module(await readFile(path.join(site, 'programs', `${program}.wasm`)));
  const seen = { stack: null, refused: null, events: null };
  let run;
  const end = await new Promise((resolve) => {
    run = new ProgramRun({
      module,
      everyLevel,
      startWorker: nodeWorkerStarter(site),
      onOutput: () => {},
      onEnd: resolve,
    });
    run.on('stack', ({ level, deepest, calls, free, leastFree }) => {
      seen.stack = { level, deepest, calls, free, leastFree };
    });
    run.on('refused', ({ routine, level, free }) => { seen.refused = { routine, level, free }; });
    run.type(typed);
  });
  assert.equal(end.fault, undefined);
  seen.events = recordEvents(await run.record());
  return { code: end.code, ...seen };
}

// Each run, with its calls where they are known and whether its record is
// cut (else every event is recorded checked, and only the run that keeps its
// counts runs the proven forms).
const RUNS = [
  ['fib_term', '27\r\r', 2 * 196418, true],  // 2 F(27) - 1 calls of fib, and the main part
  ['fib_sum', '25\r\r', undefined, true],
  ['fib_term', '3929\r\r', 394786, true],  // refused at call 394785 of fib, long after the lines are cut
  ['power', '3\r1586\r\r', 1587, false],  // a chain of 1586 levels
  ['power', '2\r-2\r\r', undefined, false],  // the exponent wraps: refused
  ['threes_sum', '1981\r\r', 1983, false],
  ['nested_root', '1320\r\r', 1322, false],
  ['inverse_squares', '255\r\r', 257, false],
  ['base_convert', '101\r2\r8\r\r', undefined, false],
  ['vowel_strip', 'Ana voli Milovana\r\r', undefined, false],
];

for (const [program, typed, calls, cut] of RUNS) {
  test(`${program} ${JSON.stringify(typed)}: proven subtrees count as every level checked`, async () => {
    const checked = await tracedRun(program, typed, true);
    const proven = await tracedRun(program, typed, false);
    assert.equal(proven.code, checked.code);
    assert.deepEqual(proven.stack, checked.stack);
    assert.deepEqual(proven.refused, checked.refused);
    assert.deepEqual(proven.events, checked.events);
    assert.equal(proven.events.some((e) => e.kind === 'cut'), cut);
    if (calls !== undefined) assert.equal(proven.stack.calls, calls);
  });
}
