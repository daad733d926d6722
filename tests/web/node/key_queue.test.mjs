// The key queue between the page and a program's worker (web/run/key_queue.js),
// on a ring of a few bytes: every byte arrives once and in order however the
// writes and reads interleave, also across the wrap of the counters; the
// break key cuts a wait short and drops the keys typed before it; the
// type-ahead can be dropped.
//   node --test tests/web/node/key_queue.test.mjs
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { createKeyBuffer, KeyReader, KeyWriter, READ_INTERRUPTED, READ_TIMED_OUT }
  from '../../../web/run/key_queue.js';
import { ProgramRun } from '../../../web/run/page_run.js';

const RING_BYTES = 8;

// A writer and a reader on one small ring, the reader making room as the
// worker would (here at once, on the same thread).
function queue({ startCount = 0 } = {}) {
  const buffer = createKeyBuffer(RING_BYTES, startCount);
  const writer = new KeyWriter(buffer);
  const reader = new KeyReader(buffer, () => writer.moveWaiting());
  return { writer, reader };
}

const bytesOf = (length, seed) => Uint8Array.from({ length }, (_, i) => (i * 7 + seed) & 0xff);

function readAll(reader, chunk) {
  const got = [];
  const target = new Uint8Array(chunk);
  for (let n; (n = reader.read(target, 0)) > 0;) got.push(...target.subarray(0, n));
  return got;
}

test('every byte comes once and in order, in reads of any size', () => {
  for (const startCount of [0, -5]) {  // -5: the counters wrap past 2^32 on the way
    for (const chunk of [1, 3, RING_BYTES, 100]) {
      const { writer, reader } = queue({ startCount });
      const first = bytesOf(37, 1);
      const second = bytesOf(11, 2);
      writer.send(first);
      writer.send(second);
      assert.deepEqual(readAll(reader, chunk), [...first, ...second], `chunk ${chunk}`);
    }
  }
});

test('a read waits for its timeout when nothing is there', () => {
  const { reader } = queue();
  const started = performance.now();
  assert.equal(reader.read(new Uint8Array(4), 20), READ_TIMED_OUT);
  assert.ok(performance.now() - started >= 19);
});

test('the break key cuts a read short, before keys waiting, and is taken once', () => {
  const { writer, reader } = queue();
  writer.send(bytesOf(3, 0));
  writer.pressBreak();
  assert.equal(reader.read(new Uint8Array(4), -1), READ_INTERRUPTED);
  assert.equal(reader.takeBreak(), true);
  assert.equal(reader.takeBreak(), false);
});

// As a terminal's interrupt key flushes its input: what was typed before the
// break and not yet read is gone, from the ring and from the page's queue
// alike; what was read before stays read, and what is typed after comes.
test('the break drops the keys typed before it and not yet read, and keeps those after', () => {
  const cases = [
    { before: 3, read: 0 },
    { before: RING_BYTES, read: 0 },               // the ring full
    { before: RING_BYTES + 3, read: 0 },           // and the rest waiting in the page
    { before: RING_BYTES + 3, read: 5 },
    { before: 5, read: 5 },                        // everything read before the break
  ];
  for (const startCount of [0, -5]) {
    for (const { before, read } of cases) {
      const what = `${before} before, ${read} read, counters from ${startCount}`;
      const { writer, reader } = queue({ startCount });
      writer.send(bytesOf(before, 1));
      const target = new Uint8Array(read);
      if (read > 0) assert.equal(reader.read(target, 0), read, what);
      writer.pressBreak();
      const after = bytesOf(RING_BYTES + 2, 2);  // more than the ring holds until the drop
      writer.send(after);
      assert.equal(reader.read(new Uint8Array(4), -1), READ_INTERRUPTED, what);
      assert.equal(reader.takeBreak(), true, what);
      assert.deepEqual(readAll(reader, 3), [...after], what);
    }
  }
});

// The page's end of a run: the keys that come in one piece with a break
// before it (a paste) never reach the queue, so the worker cannot take them
// before it sees the break, as a program on a terminal never reads them.
test('keys that come with the break, before it, are dropped by the page', () => {
  const run = new ProgramRun({
    module: new Promise(() => {}),
    startWorker: () => ({ post() {}, terminate() {} }),
    onOutput() {},
    onEnd() {},
  });
  const queued = [];
  run.keys.send = (bytes) => { if (bytes.length > 0) queued.push(new TextDecoder().decode(bytes)); };
  run.keys.pressBreak = () => queued.push('break');
  run.type('34\x0356');
  run.type('7\x03');
  run.type('8');
  assert.deepEqual(queued, ['break', '56', 'break', '8']);
});

test('dropping the type-ahead empties the ring and lets waiting keys in', () => {
  const { writer, reader } = queue();
  writer.send(bytesOf(RING_BYTES + 2, 5));
  reader.discard();
  assert.deepEqual(readAll(reader, 4), [...bytesOf(RING_BYTES + 2, 5).subarray(RING_BYTES)]);
});
