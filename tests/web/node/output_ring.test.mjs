// The output ring between a program's worker and the page
// (web/run/output_ring.js), on a ring of a few bytes: every byte arrives once
// and in order, in as few pieces as the page takes, however the writes and
// takes interleave; the worker tells the page once until it takes; a worker
// whose ring is full waits for the page and loses nothing.
//   node --test tests/web/node/output_ring.test.mjs
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { Worker } from 'node:worker_threads';

import { createOutputBuffer, OutputReader, OutputWriter } from '../../../web/run/output_ring.js';

const RING_BYTES = 8;
const bytesOf = (length, seed) => Uint8Array.from({ length }, (_, i) => (i * 7 + seed) & 0xff);

test('bytes come once and in order, and the page is told once until it takes', () => {
  const buffer = createOutputBuffer(RING_BYTES);
  let calls = 0;
  const writer = new OutputWriter(buffer, () => { calls += 1; });
  const reader = new OutputReader(buffer);
  const sent = [];
  const got = [];
  assert.equal(reader.take(), null);
  for (let round = 0; round < 40; ++round) {  // past the ring's end many times
    for (const size of [1, 2]) {
      const bytes = bytesOf(size, round);
      writer.write(bytes);
      sent.push(...bytes);
    }
    assert.equal(calls, round + 1, 'one call for the writes before a take');
    got.push(...reader.take());
    assert.equal(reader.take(), null);
  }
  assert.deepEqual(got, sent);
});

test('a worker whose ring is full waits for the page and loses nothing', async () => {
  const buffer = createOutputBuffer(RING_BYTES);
  const ring = new URL('../../../web/run/output_ring.js', import.meta.url).href;
  const worker = new Worker(`
    const { workerData, parentPort } = require('node:worker_threads');
    import(workerData.ring).then(({ OutputWriter }) => {
      const writer = new OutputWriter(workerData.buffer, () => parentPort.postMessage('call'));
      for (let i = 0; i < 50; ++i) {
        writer.write(Uint8Array.from({ length: 1 + (i % 13) }, (_, j) => (i * 13 + j) & 0xff));
      }
      parentPort.postMessage('done');
    });`, { eval: true, workerData: { buffer, ring } });
  const reader = new OutputReader(buffer);
  const got = [];
  let done = false;
  worker.on('message', (message) => { if (message === 'done') done = true; });
  while (!done) {
    got.push(...(reader.take() ?? []));
    await new Promise((resolve) => setTimeout(resolve, 1));
  }
  got.push(...(reader.take() ?? []));
  await worker.terminate();
  const sent = [];
  for (let i = 0; i < 50; ++i) for (let j = 0; j <= i % 13; ++j) sent.push((i * 13 + j) & 0xff);
  assert.deepEqual(got, sent);
});
