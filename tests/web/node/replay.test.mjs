// A run keeps its trace's counts only; the record of every event comes from
// running the program again on the answers it was given (run/input_journal.js).
// That record is the one the run keeps when it keeps its events itself, and
// a run that the break or Stop ended is run again to the same end: the
// break noticed where it was, a stop at the prompt ended at that read, a
// stop in a long computation ended at the record's cut.
//   WEB_SITE=build-web/site node --test tests/web/node/replay.test.mjs
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { test } from 'node:test';
import { pathToFileURL } from 'node:url';

import { nodeWorkerStarter } from './drivers.mjs';
import { shownText } from '../shared/shown_text.mjs';

const site = path.resolve(process.env.WEB_SITE ?? 'build-web/site');
const { ProgramRun } = await import(pathToFileURL(path.join(site, 'run/page_run.js')));
const { recordEvents } = await import(pathToFileURL(path.join(site, 'trace/trace_record.js')));

const modules = new Map();
async function moduleOf(program) {
  if (!modules.has(program)) {
    modules.set(program, new WebAssembly.Module(await readFile(path.join(site, 'programs', `${program}.wasm`))));
  }
  return modules.get(program);
}

// A run of program; act(run, seen) types into it as it goes (seen: the
// output so far as shownText gives it, the last counts). Gives the end, the last counts
// and the events of run.record().
async function runOf(program, act, options = {}) {
  const module = await moduleOf(program);
  const seen = { output: '', counts: null };
  let run;
  const end = await new Promise((resolve) => {
    run = new ProgramRun({
      module,
      ...options,
      startWorker: nodeWorkerStarter(site),
      onOutput: (bytes) => {
        seen.output += shownText(Buffer.from(bytes).toString('latin1'));
        if (!run.stopping) act(run, seen);
      },
      onEnd: resolve,
    });
    run.on('stack', (counts) => {
      seen.counts = counts;
      act(run, seen);
    });
  });
  assert.equal(end.fault, undefined);
  return { end, counts: seen.counts, events: recordEvents(await run.record()) };
}

// Types keys once, at the first output.
const typing = (keys) => {
  let typed = false;
  return (run) => {
    if (typed) return;
    typed = true;
    run.type(keys);
  };
};

const lastOf = (events) => events.at(-1);

test('the record run again is the record a run keeps itself', async () => {
  const RUNS = [
    ['fib_term', '6\r\r'],
    ['count_up', '3000\r\r'],  // refused
    ['vowel_paint', "Šara 'q' \\ kuća\r\r"],
    ['gcd', '12\x7f8\r18\r\r'],  // an edit: the erase key
    ['fib_term', '25\r\r'],  // cut at the record's limit
  ];
  for (const [program, keys] of RUNS) {
    const kept = await runOf(program, typing(keys), { keepEvents: true });
    const replayed = await runOf(program, typing(keys));
    assert.deepEqual(replayed.events, kept.events, `${program} ${JSON.stringify(keys)}`);
    assert.deepEqual(replayed.counts, kept.counts, `${program}: the counts as the run ended`);
    assert.equal(replayed.end.code, kept.end.code);
  }
});

test('a break is noticed again where the run noticed it', async () => {
  // The break pressed at the second prompt, once the first answer is taken.
  const { end, counts, events } = await runOf('gcd', (run, seen) => {
    if (!seen.typed && seen.output.includes('x:')) {
      seen.typed = true;
      run.type('12\r');
    } else if (!seen.broke && seen.output.includes('y:')) {
      seen.broke = true;
      run.type('1\x03');
    }
  });
  assert.equal(end.code, 255);
  const last = lastOf(events);
  assert.deepEqual([last.kind, last.code], ['end', 255]);
  assert.equal(last.calls, counts.calls, 'the same calls as the run made');
  assert.ok(!events.some((e) => e.kind === 'call' && e.routine === 'gcd'), 'no call of gcd was made');
});

test('a run stopped at its prompt ends at that read, run again', async () => {
  const { end, events } = await runOf('fib_term', (run, seen) => {
    if (!seen.output.includes('...kojiclan:')) return;
    run.stopping = true;
    run.stop();
  });
  assert.ok(end.stopped);
  const last = lastOf(events);
  assert.deepEqual([last.kind, last.code], ['end', 255]);
  assert.ok(!events.some((e) => e.kind === 'call' && e.routine === 'fib'), 'no call of fib was made');
});

test('a run stopped in a long computation is run again to the record\'s cut', async () => {
  const started = { at: 0 };
  const { end, events } = await runOf('fib_term', (run, seen) => {
    if (!seen.output.includes('...kojiclan:')) return;
    if (started.at === 0) {
      started.at = 1;
      run.type('90\r');
    } else if (seen.counts?.calls > 5_000_000) {
      run.stopping = true;
      run.stop();
    }
  });
  assert.ok(end.stopped);
  const kinds = events.map((e) => e.kind);
  assert.deepEqual(kinds.slice(-2), ['cut', 'end']);
  assert.equal(lastOf(events).code, 255);
});
