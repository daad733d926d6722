// Step mode: the program held at its traced calls and returns until the page
// lets it go on. The worker's gate sees every event line as the trace writes
// it (console/web/web_trace.cpp) and, when the page's command says to stop
// there, sends the lines so far and waits with Atomics.wait on a word the
// page counts up, as a key read waits for a key.
//
// The buffer: three 32-bit words.
//   SIGNAL   counted up by the page at every command: the worker waits on it
//   COMMAND  what to run to: one of STEP below
//   TARGET   for STEP.to, the number of the event to stop at, from 1
// The gate stops only at a call, a return or a refusal of a routine (the
// main part's level 0 runs through), and always at a refusal, the last event.

const SIGNAL = 0;
const COMMAND = 1;
const TARGET = 2;
const WORDS = 3;
const BREAK_POLL_MS = 50;  // while held, how soon the break key lets the program go on

export const STEP = Object.freeze({
  into: 1,      // to the next call or return
  over: 2,      // to the next one at this level or above: the calls below run through
  out: 3,       // to the return of the call now running
  finish: 4,    // to the end, without stopping ("Continue")
  to: 5,        // to event TARGET, or the end
});

export function createStepBuffer(command = STEP.into, target = 0) {
  const buffer = new SharedArrayBuffer(WORDS * 4);
  const words = new Int32Array(buffer);
  words[COMMAND] = command;
  words[TARGET] = target;
  return buffer;
}

// The page's end: each command lets a held program go on.
export class StepSender {
  constructor(buffer) {
    this.words = new Int32Array(buffer);
  }

  send(command, target = 0) {
    Atomics.store(this.words, TARGET, target);
    Atomics.store(this.words, COMMAND, command);
    Atomics.add(this.words, SIGNAL, 1);
    Atomics.notify(this.words, SIGNAL);
  }
}

// The worker's end. post(message) sends a message to the page;
// breakPending() tells whether the break key waits to be taken: then the
// program goes on to its end unheld, so that it can notice it.
export class StepGate {
  constructor(buffer, post, breakPending) {
    this.words = new Int32Array(buffer);
    this.post = post;
    this.breakPending = breakPending;
    this.command = Atomics.load(this.words, COMMAND);
    this.target = Atomics.load(this.words, TARGET);
    this.level = -1;     // the level that runs now
    this.heldLevel = 0;  // the level that ran where the program was last held
    this.events = 0;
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

  // One event line, its line feed included, as the trace writes it.
  event(line) {
    this.toldReading = false;
    this.lines.push(line);
    ++this.events;
    const [kind, field] = line.split('\t', 2);
    const level = Number(field);
    if (kind === 'call') this.level = level;
    if (kind === 'return') this.level = level - 1;
    if (this.stopsAt(kind, level)) this.hold();
  }

  stopsAt(kind, level) {
    if (this.command === STEP.finish || this.breakPending()) return false;
    if (this.command === STEP.to) return this.events >= this.target;
    if (kind === 'refuse') return true;
    if ((kind !== 'call' && kind !== 'return') || level < 1) return false;
    if (this.command === STEP.over) return this.level <= this.heldLevel;
    if (this.command === STEP.out) return this.level < this.heldLevel;
    return true;
  }

  // Sends what ran since the last stop and waits for the page's next command.
  hold() {
    this.heldLevel = this.level;
    const seen = Atomics.load(this.words, SIGNAL);
    this.post({ kind: 'paused', lines: this.lines.join(''), events: this.events });
    this.lines = [];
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
}
