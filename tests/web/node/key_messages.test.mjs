// Keys as messages from the page to a program's worker (web/run/key_messages.js),
// the path of a page without shared memory, over a real message channel: keys
// come once and in order in reads of any size, a read waits for the next
// message or its timeout, the break drops the keys sent before it and cuts a
// wait short, and a computation that asks for the break lets messages in.
//   node --test tests/web/node/key_messages.test.mjs
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { KeyInbox, KeyPoster } from '../../../web/run/key_messages.js';
import { READ_INTERRUPTED, READ_TIMED_OUT } from '../../../web/shared/runtime_constants.js';

function channel() {
  const { port1, port2 } = new MessageChannel();
  const inbox = new KeyInbox();
  port2.onmessage = ({ data }) => inbox.receive(data);
  const poster = new KeyPoster((message) => port1.postMessage(message));
  const close = () => {
    port1.close();
    inbox.turn.port1.close();
  };
  return { poster, inbox, close };
}

const bytesOf = (length, seed) => Uint8Array.from({ length }, (_, i) => (i * 7 + seed) & 0xff);

async function readAll(inbox, chunk, count) {
  const got = [];
  const target = new Uint8Array(chunk);
  while (got.length < count) {
    const n = await inbox.read(target, -1);
    got.push(...target.subarray(0, n));
  }
  return got;
}

test('every key comes once and in order, in reads of any size', async () => {
  for (const chunk of [1, 3, 100]) {
    const { poster, inbox, close } = channel();
    poster.send(bytesOf(37, 1));
    poster.send(new Uint8Array(0));
    poster.send(bytesOf(11, 2));
    assert.deepEqual(await readAll(inbox, chunk, 48), [...bytesOf(37, 1), ...bytesOf(11, 2)]);
    close();
  }
});

test('a read waits for the next key, or its timeout', async () => {
  const { poster, inbox, close } = channel();
  const target = new Uint8Array(4);
  const started = performance.now();
  assert.equal(await inbox.read(target, 20), READ_TIMED_OUT);
  assert.ok(performance.now() - started >= 19);
  assert.equal(inbox.read(target, 0), READ_TIMED_OUT);  // at once: no wait asked for
  const waiting = inbox.read(target, -1);
  setTimeout(() => poster.send(Uint8Array.of(65, 66)), 10);
  assert.equal(await waiting, 2);
  assert.deepEqual([...target.subarray(0, 2)], [65, 66]);
  close();
});

test('the break drops the keys sent before it, cuts a wait short, and is taken once', async () => {
  const { poster, inbox, close } = channel();
  const waiting = inbox.read(new Uint8Array(4), 5000);
  poster.pressBreak();
  assert.equal(await waiting, READ_INTERRUPTED);
  poster.send(bytesOf(3, 0));
  poster.pressBreak();
  poster.send(bytesOf(2, 9));
  await inbox.nextMessage();
  await inbox.nextMessage();
  await inbox.nextMessage();
  assert.equal(inbox.takeBreak(), true);
  assert.equal(inbox.takeBreak(), false);
  assert.deepEqual(await readAll(inbox, 4, 2), [...bytesOf(2, 9)]);
  close();
});

test('asking for the break during a computation lets the messages sent meanwhile in', async () => {
  const { poster, inbox, close } = channel();
  poster.pressBreak();
  const busyUntil = performance.now() + 40;  // a computation that never yields
  while (performance.now() < busyUntil);
  assert.equal(await inbox.caughtUp(() => inbox.breakPending()), true);
  // Right after a turn, the answer comes at once, without one.
  assert.equal(inbox.caughtUp(() => 'now'), 'now');
  close();
});
