// The same keys give the same bytes: for every session, what the WebAssembly
// build writes to the page's terminal is exactly what the native program
// writes to a terminal of the same size, and both end with the same code.
//   WEB_SITE=build-web/site PTY_RELAY=build/tests/pty_relay \
//     node --test tests/web/node/same_bytes.test.mjs
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { runNative, runWasm } from './drivers.mjs';
import { ALL_SESSIONS } from '../shared/sessions.mjs';

const site = process.env.WEB_SITE;
const relay = process.env.PTY_RELAY;

// The first place where two byte strings differ, with some context.
function firstDifference(a, b) {
  let i = 0;
  while (i < a.length && i < b.length && a[i] === b[i]) ++i;
  const around = (bytes) =>
    JSON.stringify(bytes.subarray(Math.max(0, i - 40), i + 40).toString('latin1'));
  return `byte ${i} of ${a.length} and ${b.length}: native ${around(a)}, wasm ${around(b)}`;
}

for (const session of ALL_SESSIONS) {
  test(session.name, async () => {
    const [native, wasm] = await Promise.all([
      runNative(relay, session.program, session.steps),
      runWasm(site, session.program, session.steps),
    ]);
    assert.equal(wasm.code, native.code, 'exit code');
    assert.ok(native.bytes.equals(wasm.bytes), firstDifference(native.bytes, wasm.bytes));
  });
}
