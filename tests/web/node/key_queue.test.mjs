// The key queue between the page and a program's worker (web/run/key_queue.js),
// on a ring of a few bytes: every byte arrives once and in order however the
// writes and reads interleave, also across the wrap of the counters; the
// break key cuts a wait short; the type-ahead can be dropped.
//   node --test tests/web/node/key_queue.test.mjs
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { createKeyBuffer, KeyReader, KeyWriter, READ_INTERRUPTED, READ_TIMED_OUT }
  from '../../../web/run/key_queue.js';

const RING_BYTES = 8;

// A writer and a reader on one small ring, the reader making room as the
// worker would (here at once, on the same thread).
function queue({ startCount = 0 } = {}) {
  const buffer = createKeyBuffer(RING_BYTES);
  new Int32Array(buffer, 0, 2).fill(startCount);  // HEAD and TAIL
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
  assert.deepEqual(readAll(reader, 4), [...bytesOf(3, 0)]);
});

test('dropping the type-ahead empties the ring and lets waiting keys in', () => {
  const { writer, reader } = queue();
  writer.send(bytesOf(RING_BYTES + 2, 5));
  reader.discard();
  assert.deepEqual(readAll(reader, 4), [...bytesOf(RING_BYTES + 2, 5).subarray(RING_BYTES)]);
});
