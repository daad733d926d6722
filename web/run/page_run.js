// One run of a program, seen from the page: starts its worker, passes on
// what is typed, hands on the screen updates, and tells how the run ended.
// The terminal's own keys act as on a terminal: Ctrl-C is the break key (it
// sets the break flag and never reaches the program), Ctrl-\ the system's
// break (the program ends at once, exit code 255, as the Stop control does).
import { createKeyBuffer, KeyWriter } from './key_queue.js';
import { BREAK_EXIT } from '../shared/runtime_constants.js';

const BREAK_KEY = '\x03';
const QUIT_KEY = '\x1c';
export const SYSTEM_BREAK_CODE = BREAK_EXIT;

const utf8 = new TextEncoder();

// How a run ended, in words: the key of the page's catalogs and its places
// ("ended normally", "ended with run-time error 202 at 0000:0040", ...).
// notLoaded: the NotLoaded error's words (program_modules.js), or the reason
// another error gave.
export function describeEnd({ code, message, stopped, breakPressed, fault, notLoaded }) {
  if (notLoaded) return notLoaded.key ? notLoaded : { key: 'end.notLoaded', params: { reason: notLoaded } };
  if (fault) return { key: 'end.fault', params: { fault } };
  const exit = { code: String(SYSTEM_BREAK_CODE) };
  if (stopped) return { key: 'end.stopped', params: exit };
  if (code === 0) return { key: 'end.normal', params: {} };
  const error = /^Runtime error (\d{3}) at ([0-9A-F]{4}:[0-9A-F]{4})\./.exec(message);
  if (error) return { key: 'end.runtimeError', params: { error: String(Number(error[1])), place: error[2] } };
  if (code === SYSTEM_BREAK_CODE && breakPressed) return { key: 'end.breakKey', params: exit };
  return { key: 'end.exitCode', params: { code: String(code) } };
}

export class ProgramRun {
  // module: the compiled program, or a promise of it (keys typed meanwhile
  // wait for it; a promise that fails ends the run as not started, its
  // error's message saying why); startWorker(onMessage) starts a worker running
  // worker_main.js and gives {post(message), terminate()}; onOutput(bytes)
  // takes the terminal's bytes; onEnd(end) is called once, at the end (its
  // words: describeEnd's);
  // stepBuffer: step mode's (step_gate.js), or none; everyLevel: the
  // program's recursions run every level checked (see worker_run.js).
  constructor({ module, startWorker, onOutput, onEnd, stepBuffer, everyLevel = false }) {
    const keyBuffer = createKeyBuffer();
    this.keys = new KeyWriter(keyBuffer);
    this.onOutput = onOutput;
    this.onEnd = onEnd;
    this.farewell = new Uint8Array(0);
    this.breakPressed = false;
    this.ended = false;
    this.handlers = new Map([
      ['output', ({ bytes }) => this.onOutput(bytes)],
      ['farewell', ({ bytes }) => { this.farewell = bytes; }],
      ['room', () => this.keys.moveWaiting()],
      ['end', ({ code, message }) => this.finish({ code, message })],
      ['fault', ({ message }) => this.finish({ code: -1, fault: message })],
    ]);
    this.worker = startWorker((message) => this.receive(message));
    Promise.resolve(module).then(
      (compiled) => {
        if (!this.ended) this.worker.post({ module: compiled, keyBuffer, stepBuffer, everyLevel });
      },
      (error) => this.finish({ code: null, notLoaded: error?.words ?? (error?.message || String(error)) }));
  }

  // Handles a further kind of the worker's messages.
  on(kind, handler) {
    this.handlers.set(kind, handler);
  }

  receive(message) {
    if (this.ended) return;
    this.handlers.get(message.kind)?.(message);
  }

  // What the terminal delivers, typed or pasted, as text. The keys before a
  // break in the same text are dropped with it and never queued: a terminal
  // takes what it is given whole before the program reads, so the program
  // never sees them, and a worker must not take them before the break.
  type(text) {
    if (this.ended) return;
    let start = 0;
    for (let i = 0; i < text.length; ++i) {
      const ch = text[i];
      if (ch === QUIT_KEY) {
        this.stop();
        return;
      }
      if (ch !== BREAK_KEY) continue;
      start = i + 1;
      this.pressBreak();
    }
    this.keys.send(utf8.encode(text.slice(start)));
  }

  pressBreak() {
    if (this.ended) return;
    this.breakPressed = true;
    this.keys.pressBreak();
  }

  // Ends the program at once, as the system's break does: what it wrote
  // stays, the terminal gets the farewell, exit code 255.
  stop() {
    if (this.ended) return;
    this.worker.terminate();  // first: nothing more comes from it
    this.onOutput(this.farewell);
    this.finish({ code: SYSTEM_BREAK_CODE, stopped: true });
  }

  finish(end) {
    if (this.ended) return;
    this.ended = true;
    this.worker.terminate();
    const result = { message: '', ...end, breakPressed: this.breakPressed };
    this.onEnd({ ...result, words: describeEnd(result) });
  }
}
