// Plays a session's steps (sessions.mjs) on a program and collects every byte
// it writes to its terminal and its exit code: the native program in a
// pseudo-terminal through pty_relay, or its WebAssembly module in a Node
// worker, through the page's own scripts from the built site.
import { spawn } from 'node:child_process';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { Worker } from 'node:worker_threads';

import { shows } from '../shared/shown_text.mjs';

const SESSION_TIMEOUT_MS = 120_000;

// A ProgramRun's startWorker under Node: the runner of the site in folder
// site, in a Node worker, as the page's worker runs it in a browser. A worker
// that fails ends the run as a fault.
export function nodeWorkerStarter(site) {
  return (onMessage) => {
    const worker = new Worker(new URL('./node_worker.mjs', import.meta.url), { workerData: { site } });
    worker.on('message', onMessage);
    worker.on('error', (error) => onMessage({ kind: 'fault', message: String(error) }));
    return { post: (message) => worker.postMessage(message), terminate: () => worker.terminate() };
  };
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Types each step's keys once the output since the step before shows its
// `after`, then pauses if the step says so.
// program: {type(keys), output() → Buffer of all so far, hasEnded()}.
async function play(program, steps) {
  let since = 0;
  for (const { after, keys, pause = 0 } of steps) {
    while (!shows(program.output().subarray(since), after)) {
      if (program.hasEnded()) throw new Error(`ended before showing "${after}"`);
      await sleep(2);
    }
    since = program.output().length;
    program.type(keys);
    await sleep(pause);
  }
}

function withTimeout(promise, what) {
  let timer;
  const timeout = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`${what}: timed out`)), SESSION_TIMEOUT_MS);
  });
  return Promise.race([promise, timeout]).finally(() => clearTimeout(timer));
}

// A growing record of output chunks.
class Output {
  constructor() { this.chunks = []; this.joined = Buffer.alloc(0); this.stale = false; }
  add(bytes) { this.chunks.push(Buffer.from(bytes)); this.stale = true; }
  all() {
    if (this.stale) { this.joined = Buffer.concat(this.chunks); this.stale = false; }
    return this.joined;
  }
}

export async function runNative(relay, program, steps) {
  const child = spawn(relay, [program], { stdio: ['pipe', 'pipe', 'pipe'] });
  const output = new Output();
  let errors = '';
  let ended = false;
  child.stdout.on('data', (bytes) => output.add(bytes));
  child.stderr.on('data', (text) => { errors += text; });
  const closed = new Promise((resolve) => child.on('close', () => { ended = true; resolve(); }));
  const session = {
    type: (keys) => child.stdin.write(Buffer.from(keys, 'utf8')),
    output: () => output.all(),
    hasEnded: () => ended,
  };
  try {
    await withTimeout(play(session, steps).then(() => closed), `native ${program}`);
  } finally {
    child.kill();
  }
  const code = /exit (\d+)/.exec(errors);
  if (!code) throw new Error(`native ${program}: ${errors.trim()}`);
  return { bytes: output.all(), code: Number(code[1]) };
}

export async function runWasm(site, program, steps) {
  const { ProgramRun } = await import(pathToFileURL(path.join(site, 'run/page_run.js')));
  const file = path.join(site, 'programs', `${program}.wasm`);
  const module = new WebAssembly.Module(await readFile(file));
  const output = new Output();
  let end = null;
  let finished;
  const done = new Promise((resolve) => { finished = resolve; });
  const run = new ProgramRun({
    module,
    startWorker: nodeWorkerStarter(site),
    onOutput: (bytes) => output.add(bytes),
    onEnd: (result) => { end = result; finished(); },
  });
  const session = {
    type: (keys) => run.type(keys),
    output: () => output.all(),
    hasEnded: () => end !== null,
  };
  try {
    await withTimeout(play(session, steps).then(() => done), `wasm ${program}`);
  } finally {
    run.stop();
  }
  if (end.fault) throw new Error(`wasm ${program}: ${end.fault}`);
  return { bytes: output.all(), code: end.code, words: end.words };
}
