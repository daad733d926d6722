// The same keys give the same bytes: for every session, what the WebAssembly
// build writes to the page's terminal is exactly what the native program
// writes to a terminal of the same size, and both end with the same code.
// And the native program ends with its relay, however the relay ends.
//   WEB_SITE=build-web/site PTY_RELAY=build/tests/pty_relay \
//     node --test tests/web/node/same_bytes.test.mjs
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { readFile } from 'node:fs/promises';
import { test } from 'node:test';

import { runNative, runWasm } from './drivers.mjs';
import { ALL_SESSIONS } from '../shared/sessions.mjs';
import { shows } from '../shared/shown_text.mjs';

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

// The processes a process started, by /proc.
const childrenOf = async (pid) => (await readFile(`/proc/${pid}/task/${pid}/children`, 'utf8'))
  .split(' ').filter(Boolean).map(Number);

// The state letter of a running fib_term by pid, or null once it is gone
// (ended, or a zombie, or the pid another process's).
async function fibState(pid) {
  const stat = await readFile(`/proc/${pid}/stat`, 'utf8').catch(() => '');
  const state = /^\d+ \(fib_term\) (\S)/.exec(stat)?.[1];
  return state === undefined || state === 'Z' ? null : state;
}

async function waitFor(condition, what, ms = 60_000) {
  for (const deadline = Date.now() + ms; !(await condition());) {
    if (Date.now() > deadline) throw new Error(`${what}: not within ${ms} ms`);
    await new Promise((resolve) => { setTimeout(resolve, 20); });
  }
}

test('a program still computing ends with its relay, killed', async () => {
  const relayed = spawn(relay, ['fib_term'], { stdio: ['pipe', 'pipe', 'inherit'] });
  let output = Buffer.alloc(0);
  relayed.stdout.on('data', (bytes) => { output = Buffer.concat([output, bytes]); });
  let program = null;
  try {
    await waitFor(() => shows(output, '...koji clan: '), 'the prompt');
    relayed.stdin.write('100\r');  // for far longer than the test
    await waitFor(() => shows(output, '...koji clan: 100'), 'the echo');
    const [leader] = await childrenOf(relayed.pid);
    [program] = await childrenOf(leader);
    assert.notEqual(await fibState(program), null, 'computing before the relay is killed');
    relayed.kill('SIGKILL');
    await waitFor(async () => (await fibState(program)) === null, 'the program to end');
  } finally {
    relayed.kill('SIGKILL');
    if (program !== null && (await fibState(program)) !== null) process.kill(program, 'SIGKILL');
  }
});
