// One run of a program, seen from the page: starts its worker, passes on
// what is typed, hands on the screen updates, and tells how the run ended.
// The terminal's own keys act as on a terminal: Ctrl-C is the break key (it
// sets the break flag and never reaches the program), Ctrl-\ the system's
// break (the program ends at once, exit code 255, as the Stop control does).
// Keys go through shared memory where the page has it (key_queue.js), else
// as messages to the worker (key_messages.js).
import { checksWord, createKeyBuffer, KeyWriter } from './key_queue.js';
import { addNote, emptyJournal } from './input_journal.js';
import { KeyPoster, sharedMemory } from './key_messages.js';
import { createOutputBuffer, OutputReader } from './output_ring.js';
import { BREAK_EXIT } from '../shared/runtime_constants.js';

const BREAK_KEY = '\x03';
const QUIT_KEY = '\x1c';
export const SYSTEM_BREAK_CODE = BREAK_EXIT;

const utf8 = new TextEncoder();
// The transfer list of the message that starts a run: the port of a step
// buffer made without shared memory (step_gate.js's createStepBuffer) goes
// to the worker.
const stepTransfer = (stepBuffer) => (stepBuffer?.port ? [stepBuffer.port] : []);
// The terminal parses a piece without a pause and pauses between pieces once
// a frame's time is spent: a long output comes in pieces of at most this.
const TERMINAL_PIECE_BYTES = 4096;
const FRAME_FALLBACK_MS = 100;  // a page whose frames stop (hidden) still takes output
// After a key the page looks into the output ring itself, every LOOK_MS for
// LOOK_FOR_MS: a worker's message can reach the page only after the next
// frame, and output taken before that frame is drawn one frame sooner.
const LOOK_MS = 1;
const LOOK_FOR_MS = 20;

// Calls then() at the next display frame, or after FRAME_FALLBACK_MS if no
// frame comes first; where there are no frames (Node), at once.
function atNextFrame(then) {
  if (typeof requestAnimationFrame !== 'function') {
    setTimeout(then, 0);
    return;
  }
  let done = false;
  const once = () => {
    if (done) return;
    done = true;
    then();
  };
  requestAnimationFrame(once);
  setTimeout(once, FRAME_FALLBACK_MS);
}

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
  // worker_main.js and gives {post(message, transfer), terminate()}; onOutput(bytes)
  // takes the terminal's bytes; onEnd(end) is called once, at the end (its
  // words: describeEnd's);
  // stepBuffer: step mode's (step_gate.js), or none; everyLevel: the
  // program's recursions run every level checked (see worker_run.js);
  // keepEvents: the run keeps every event of its trace itself. Else a run keeps
  // the counts of its trace only, but in step mode; the events of a run that
  // has ended come from record(). program: the program's name, where the
  // worker may have fetched its module itself (startWorker's fetched): the
  // run then starts without waiting for the page's module.
  constructor({ module, startWorker, onOutput, onEnd, stepBuffer, everyLevel = false, keepEvents = false,
    program = null }) {
    const keyBuffer = sharedMemory() ? createKeyBuffer() : null;
    this.module = module;
    this.startWorker = startWorker;
    this.everyLevel = everyLevel;
    this.keyBuffer = keyBuffer;
    this.journal = emptyJournal();
    this.traced = null;  // the record of a run that keeps its events, as it ends
    this.keys = keyBuffer ? new KeyWriter(keyBuffer) : new KeyPoster((message) => this.worker.post(message));
    // Without shared memory the worker sends each write as a message of its own.
    const outputBuffer = keyBuffer ? createOutputBuffer() : null;
    this.output = outputBuffer && new OutputReader(outputBuffer);
    this.looking = false;      // the page looks for output after a key
    this.frameAsked = false;   // output was handed on since the last frame
    this.outputWaits = false;  // and the worker has told of more since
    this.onOutput = onOutput;
    this.onEnd = onEnd;
    this.farewell = new Uint8Array(0);
    this.breakPressed = false;
    this.ended = false;
    this.handlers = new Map([
      ['output', ({ bytes }) => (bytes ? this.onOutput(bytes) : this.outputCalled())],
      ['farewell', ({ bytes }) => { this.farewell = bytes; }],
      ['room', () => this.keys.moveWaiting()],
      ['input', (note) => addNote(this.journal, note)],
      ['trace', ({ bytes }) => { this.traced = bytes; }],
      ['end', ({ code, message }) => this.finish({ code, message })],
      ['fault', ({ message }) => this.finish({ code: -1, fault: message })],
    ]);
    // What the worker tells after writing is shown after what it wrote.
    this.inOrder = new Set(['paused', 'end', 'fault']);
    this.worker = startWorker((message) => this.receive(message));
    const settings = { keyBuffer, outputBuffer, stepBuffer, everyLevel, keepEvents };
    const ownModule = program !== null && this.worker.fetched === program;
    if (ownModule) this.worker.post({ ...settings, module: null }, stepTransfer(stepBuffer));
    Promise.resolve(module).then(
      (compiled) => {
        if (this.ended) return;
        if (ownModule) this.worker.post({ module: compiled });
        else this.worker.post({ ...settings, module: compiled }, stepTransfer(stepBuffer));
      },
      (error) => this.finish({ code: null, notLoaded: error?.words ?? (error?.message || String(error)) }));
  }

  // Handles a further kind of the worker's messages.
  on(kind, handler) {
    this.handlers.set(kind, handler);
  }

  receive(message) {
    if (this.ended) return;
    if (this.inOrder.has(message.kind)) this.takeOutput();
    this.handlers.get(message.kind)?.(message);
  }

  // The worker has put output in the ring: the first since a frame is handed
  // on at once, any more at the next frame, all of it in one piece.
  outputCalled() {
    if (this.frameAsked) {
      this.outputWaits = true;
      return;
    }
    this.takeOutput();
    this.frameAsked = true;
    atNextFrame(() => {
      this.frameAsked = false;
      if (!this.outputWaits || this.ended) return;
      this.outputWaits = false;
      this.outputCalled();
    });
  }

  takeOutput() {
    const bytes = this.output?.take();
    for (let at = 0; bytes && at < bytes.length; at += TERMINAL_PIECE_BYTES) {
      this.onOutput(bytes.subarray(at, at + TERMINAL_PIECE_BYTES));
    }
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
    this.lookForOutput();
  }

  lookForOutput() {
    if (!this.output || this.looking) return;
    this.looking = true;
    const until = performance.now() + LOOK_FOR_MS;
    const look = () => {
      if (this.ended || this.output.waiting() || performance.now() > until) {
        this.looking = false;
        if (!this.ended && this.output.waiting()) this.outputCalled();
        return;
      }
      setTimeout(look, LOOK_MS);
    };
    setTimeout(look, LOOK_MS);
  }

  pressBreak() {
    if (this.ended) return;
    this.breakPressed = true;
    this.keys.pressBreak();
  }

  // Ends the program at once, as the system's break does: what it wrote
  // stays, the terminal gets the farewell, exit code 255. Once the run has
  // ended, stops the run again for its record, if one goes on.
  stop() {
    this.cancelRecord?.();
    if (this.ended) return;
    this.worker.terminate();  // first: nothing more comes from it
    this.journal.stopped = true;
    if (this.keyBuffer) this.journal.stopAt = Atomics.load(checksWord(this.keyBuffer), 0);
    this.takeOutput();  // what it wrote before it ended
    this.onOutput(this.farewell);
    this.finish({ code: SYSTEM_BREAK_CODE, stopped: true });
  }

  // Once the run has ended: a promise of its trace's record of every event
  // (the bytes trace_record.js reads): its own where it kept them, else that of the
  // program run again on the answers it was given (input_journal.js), in a
  // worker of its own. Rejects where the module fails.
  record() {
    if (this.traced) return Promise.resolve(this.traced);
    this.replayed ??= Promise.resolve(this.module).then((module) => new Promise((resolve, reject) => {
      let record = null;
      const worker = this.startWorker(({ kind, bytes, message }) => {
        if (kind === 'trace') record = bytes;
        if (kind !== 'end' && kind !== 'fault') return;
        this.cancelRecord = null;
        worker.terminate();
        if (record) resolve(record);
        else reject(new Error(message ?? 'no record'));
      });
      this.cancelRecord = () => {
        worker.terminate();
        reject(new Error('stopped'));
      };
      worker.post({ module, everyLevel: this.everyLevel, replay: this.journal });
    }));
    return this.replayed;
  }

  finish(end) {
    if (this.ended) return;
    this.ended = true;
    this.worker.terminate();
    const result = { message: '', ...end, breakPressed: this.breakPressed };
    this.onEnd({ ...result, words: describeEnd(result) });
  }
}
