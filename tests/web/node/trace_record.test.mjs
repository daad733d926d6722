// The page's form of the trace (console/trace/trace_record.h), written by the
// site's traced modules and read back by web/trace/trace_record.js, against the
// lines the native traced programs write of the same runs (scripts/trace):
// the same events, every kind and field, texts with their escapes, reals
// (but where the output stood: the two hosts give their terminals other
// bytes); a record cut at its limit is the native lines' first events and
// the cut; counts past 32 bits.
//   WEB_SITE=build-web/site node --test tests/web/node/trace_record.test.mjs
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync } from 'node:fs';
import { readFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { fileURLToPath, pathToFileURL } from 'node:url';

import { parseTrace } from '../../../web/trace/trace_events.js';
import { nodeWorkerStarter } from './drivers.mjs';

const ROOT = fileURLToPath(new URL('../../../', import.meta.url));
const site = path.resolve(process.env.WEB_SITE ?? 'build-web/site');
const { ProgramRun } = await import(pathToFileURL(path.join(site, 'run/page_run.js')));
const { recordEvents } = await import(pathToFileURL(path.join(site, 'trace/trace_record.js')));
const RECORD_LIMIT = 200_000;  // kLimits.lines, console/web/web_trace.cpp

// The events the page's module records of program on the keys typed.
async function pageEvents(program, typed) {
  const module = new WebAssembly.Module(await readFile(path.join(site, 'programs', `${program}.wasm`)));
  let run;
  const end = await new Promise((resolve) => {
    run = new ProgramRun({
      module,
      startWorker: nodeWorkerStarter(site),
      onOutput: () => {},
      onEnd: resolve,
    });
    run.type(typed);
  });
  assert.equal(end.fault, undefined);
  return recordEvents(await run.record());
}

// The Latin-2 letters typed below as the bytes a pipe gives the native
// program (the page's terminal decodes what is typed into them).
const LATIN2 = new Map([['Š', 0xA9], ['ć', 0xE6]]);
const latin2 = (text) => Buffer.from([...text].map((ch) => LATIN2.get(ch) ?? ch.charCodeAt(0)));

// The events of the native traced program's lines, on the same keys.
function nativeEvents(program, typed) {
  const folder = mkdtempSync(path.join(tmpdir(), 'record-'));
  const run = spawnSync(path.join(ROOT, 'scripts/trace'), [program, folder],
    { input: latin2(typed.replaceAll('\r', '\n')), maxBuffer: 1 << 26 });
  assert.equal(run.status, 0, run.stderr.toString());
  return parseTrace(readFileSync(path.join(folder, `${program}.trace`), 'latin1'));
}

const kinds = (events) => new Set(events.map((e) => e.kind));
// The events, each output event's place kept but not its count of bytes.
const placed = (events) => events.map((e) => (e.kind === 'output' ? { kind: 'output' } : e));

// Each run with what it shows of the record's form.
const RUNS = [
  ['fib_term', '6\r\r', 'call, return, hold, release, output, end'],
  ['count_up', '3000\r\r', 'a refusal, the end after it'],
  ['vowel_paint', "Šara 'q' \\ kuća\r\r", 'texts with quotes, backslashes and Latin-2 letters'],
  ['base_convert', '101\r2\r8\r\r', 'arguments of a text and numbers'],
  ['inverse_squares', '20\r\r', 'reals as results'],
];

for (const [program, typed, shows] of RUNS) {
  test(`${program} ${JSON.stringify(typed)}: ${shows}, as the native lines`, async () => {
    const events = await pageEvents(program, typed);
    assert.deepEqual(placed(events), placed(nativeEvents(program, typed)));
    const output = events.filter((e) => e.kind === 'output').map((e) => e.bytes);
    assert.ok(output.every((bytes, i) => i === 0 || bytes > output[i - 1]), 'each output event shows more');
  });
}

test('the events seen cover every kind but the cut, which follows', async () => {
  const seen = new Set();
  for (const [program, typed] of RUNS) for (const kind of kinds(await pageEvents(program, typed))) seen.add(kind);
  assert.deepEqual([...seen].sort(), ['call', 'end', 'hold', 'output', 'refuse', 'release', 'return']);
});

test('a record cut at its limit holds the first events of the run, then the cut and the end', async () => {
  const events = await pageEvents('fib_term', '27\r\r');
  const native = nativeEvents('fib_term', '27\r\r');  // its lines reach further
  assert.equal(events.length, RECORD_LIMIT + 2);
  assert.deepEqual(placed(events.slice(0, RECORD_LIMIT)), placed(native.slice(0, RECORD_LIMIT)));
  const calls = events.slice(0, RECORD_LIMIT).filter((e) => e.kind === 'call').length;
  assert.deepEqual(events.at(-2), { kind: 'cut', calls });
  assert.deepEqual(events.at(-1), native.at(-1));
});

test('counts past 32 bits: the end of fib_term 60', async () => {
  const events = await pageEvents('fib_term', '60\r\r');
  // 2 F(60) - 1 calls of fib, and the main part; fib(60) entered at level 1 reaches level 59.
  assert.deepEqual(events.at(-1), { kind: 'end', code: 0, calls: 2 * 1548008755920, deepest: 59 });
});
