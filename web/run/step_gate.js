// Step mode: the program held at its traced calls and returns until the page
// lets it go on. The worker's gate sees every event line as the trace writes
// it (console/web/web_trace.cpp) and, when the page's command says to stop
// there, sends the lines so far and waits with Atomics.wait on a word the
// page counts up, as a key read waits for a key. A page without shared memory
// (key_messages.js) sends its commands as messages on a channel of their own
// instead, and the gate's wait is a promise the program is suspended on.
//
// The buffer: three 32-bit words.
//   SIGNAL   counted up by the page at every command: the worker waits on it
//   COMMAND  what to run to: one of STEP below
//   TARGET   for STEP.to, the number of the step to stop at, from 1; for
//            STEP.toEvent, of the event whose step to stop at
// Without shared memory the buffer is { command, target, port }: the first
// command, and the worker's end of the channel, given in the transfer list
// of the message that starts the run (page_run.js); each message on it is
// { command, target }.
// The gate stops only at the timeline's line steps (step_timeline.js: every
// event but a hold or a release, by the same rules of into, over and out),
// of a routine (the main part's level 0 runs through, and the end is the
// run's end), and always at a refusal, the last event.

import { sharedMemory } from './key_messages.js';

// Whether an event of this kind is a line step of its own: a hold or a
// release of stack bytes is folded into the step after it (step_timeline.js).
export const isStepKind = (kind) => kind !== 'hold' && kind !== 'release';

const SIGNAL = 0;
const COMMAND = 1;
const TARGET = 2;
const WORDS = 3;
const BREAK_POLL_MS = 50;  // while held, how soon the break key lets the program go on
const pageEnds = new WeakMap();  // a step buffer without shared memory: the page's port

export const STEP = Object.freeze({
  into: 1,      // to the next step
  over: 2,      // to the next one of this call's level or above: the calls below run through
  out: 3,       // to the return of the call that runs
  finish: 4,    // to the end, without stopping ("Continue")
  to: 5,        // to step TARGET, or the end
  toEvent: 6,   // to the step of event TARGET, or the end
});

export function createStepBuffer(command = STEP.into, target = 0) {
  if (!sharedMemory()) {
    const channel = new MessageChannel();
    const buffer = { command, target, port: channel.port2 };
    pageEnds.set(buffer, channel.port1);
    return buffer;
  }
  const buffer = new SharedArrayBuffer(WORDS * 4);
  const words = new Int32Array(buffer);
  words[COMMAND] = command;
  words[TARGET] = target;
  return buffer;
}

// The page's end: each command lets a held program go on.
export class StepSender {
  constructor(buffer) {
    this.port = pageEnds.get(buffer) ?? null;
    if (this.port === null) this.words = new Int32Array(buffer);
  }

  send(command, target = 0) {
    if (this.port !== null) {
      this.port.postMessage({ command, target });
      return;
    }
    Atomics.store(this.words, TARGET, target);
    Atomics.store(this.words, COMMAND, command);
    Atomics.add(this.words, SIGNAL, 1);
    Atomics.notify(this.words, SIGNAL);
  }
}

// The worker's end. post(message) sends a message to the page; keys: the
// key queue's end (key_queue.js or key_messages.js), whose breakPending()
// tells whether the break key waits to be taken: then the program goes on to
// its end unheld, so that it can notice it.
export class StepGate {
  constructor(buffer, post, keys) {
    this.post = post;
    this.keys = keys;
    if (buffer.port === undefined) {
      this.words = new Int32Array(buffer);
      this.command = Atomics.load(this.words, COMMAND);
      this.target = Atomics.load(this.words, TARGET);
    } else {
      ({ command: this.command, target: this.target } = buffer);
      this.port = buffer.port;
      this.port.onmessage = ({ data }) => this.resume?.(data);
      this.resume = null;
    }
    this.level = -1;        // the level that runs now
    this.heldOwner = 0;     // the level of the call whose step the program was last held at
    this.heldRunning = 0;   // the level that ran after that step
    this.events = 0;
    this.steps = 0;
    this.lines = [];     // since the last stop
    this.toldReading = false;
  }

  // The program waits for a key: the page is told once between two events,
  // so that it can say so and hand the keyboard to the terminal.
  reading() {
    if (this.toldReading) return;
    this.toldReading = true;
    this.post({ kind: 'reading' });
  }

  breakPending() {
    return this.keys.breakPending();
  }

  // One event line, its line feed included, as the trace writes it. Without
  // shared memory, gives a promise while the program is held.
  event(line) {
    this.toldReading = false;
    this.lines.push(line);
    ++this.events;
    const [kind, field] = line.split('\t', 2);
    const leveled = kind === 'call' || kind === 'return' || kind === 'refuse';
    const owner = leveled ? Number(field) : this.level;  // the level of the call the step is of
    if (kind === 'call') this.level = owner;
    if (kind === 'return') this.level = owner - 1;
    if (!isStepKind(kind)) return undefined;  // folded into the step after it
    ++this.steps;
    if (!this.stopsAt(kind, owner)) return undefined;
    this.heldOwner = owner;
    return this.words ? this.hold() : this.holdForMessage();
  }

  stopsAt(kind, owner) {
    if (this.command === STEP.finish || this.breakPending()) return false;
    if (this.command === STEP.to) return this.steps >= this.target;
    if (this.command === STEP.toEvent) return this.events >= this.target;
    if (kind === 'refuse') return true;
    if (owner < 1 || kind === 'end') return false;  // the end is shown as the run ends
    if (this.command === STEP.over) return owner <= this.heldOwner;
    if (this.command === STEP.out) return kind === 'return' && owner <= this.heldRunning;
    return true;
  }

  // Sends what ran since the last stop.
  pause() {
    this.heldRunning = this.level;
    this.post({ kind: 'paused', lines: this.lines.join(''), events: this.events, steps: this.steps });
    this.lines = [];
  }

  // Pauses and waits for the page's next command.
  hold() {
    const seen = Atomics.load(this.words, SIGNAL);
    this.pause();
    while (Atomics.load(this.words, SIGNAL) === seen) {
      if (this.breakPending()) {
        this.command = STEP.finish;
        return;
      }
      Atomics.wait(this.words, SIGNAL, seen, BREAK_POLL_MS);
    }
    this.command = Atomics.load(this.words, COMMAND);
    this.target = Atomics.load(this.words, TARGET);
  }

  // Pauses; the promise settles at the page's next command or the break key.
  holdForMessage() {
    this.pause();
    return new Promise((resolve) => {
      const goOn = (command, target) => {
        this.resume = null;
        this.command = command;
        this.target = target;
        resolve();
      };
      this.resume = ({ command, target }) => goOn(command, target);
      const watch = () => {
        if (this.resume === null) return;
        if (this.breakPending()) goOn(STEP.finish, 0);
        else this.keys.nextMessage().then(watch);
      };
      watch();
    });
  }
}
