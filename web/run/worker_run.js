// Runs one program module inside a worker: gives it the imports of
// console/web/page_imports.h over the key queue, and tells the page what
// happens as messages, each an object with a kind:
//   output    {}              the output ring (output_ring.js) holds bytes for
//                             the terminal; {bytes} without a ring
//   farewell  {bytes}         what the terminal gets if the program is stopped
//   room      {}              the key ring has room for keys waiting in the page
//   input     {read} or {breakAt}  an answer the program was given, for the
//                             run's journal (input_journal.js)
//   end       {code, message} the program ended; message is its run-time error
//                             message, or empty
//   fault     {message}       the module failed (a fault of the build, not of
//                             the program)
// and those of the stack trace (console/web/web_trace.cpp):
//   stack     {level, deepest, calls, free, leastFree}  the counts (leastFree:
//                             the fewest bytes free so far), at most every
//                             STACK_REPORT_MS while the program computes
//   refused   {routine, level, free}         a call did not fit
//   trace     {bytes}         the trace's events, as the program ends, in the
//                             form trace_record.js reads: only from a run that
//                             keeps them (keepEvents, step mode or a replay)
//   paused    {lines, events} step mode: held at an event (step_gate.js), with
//                             the lines since the last stop and the events so far
//   reading   {}              step mode: the program waits for a key
// The page dispatches on kind, so further kinds can be added beside these.
// With a key buffer the program waits on shared memory (key_queue.js) and
// runs in one call; without one its keys come as messages (key_messages.js)
// and the imports that wait are suspending ones: the program runs as a
// promise, suspended while it waits, with the worker's event loop free.
import { checksWord, KeyReader } from './key_queue.js';
import { JournalKeys, NotedKeys } from './input_journal.js';
import { OutputWriter } from './output_ring.js';
import { StepGate } from './step_gate.js';

const WASI_ERRNO_NOSYS = 52;
// What the trace keeps of a run (console/web/page_imports.h): the counts only,
// every event, or every event and the run ends at the trace's line limit.
const TRACE_COUNTS = 0;
const TRACE_EVENTS = 1;
const TRACE_EVENTS_TO_CUT = 2;
const STACK_REPORT_MS = 40;  // as often as a view that follows a computation needs

class ProgramEnd {
  constructor(code, message) {
    this.code = code;
    this.message = message;
  }
}

const latin1 = new TextDecoder('latin1');

// The system interface's functions the C library links: exiting ends the
// program; nothing else is ever reached, since the run-time opens no file.
function systemInterface(module) {
  const functions = {};
  for (const { module: from, name } of WebAssembly.Module.imports(module)) {
    if (from !== 'wasi_snapshot_preview1') continue;
    functions[name] = () => WASI_ERRNO_NOSYS;
  }
  functions.proc_exit = (code) => { throw new ProgramEnd(code, ''); };
  return functions;
}

// The imports that can wait, suspending ones without shared memory.
const SUSPENDING = ['read', 'break_pending', 'take_break', 'trace_step'];

// module: a compiled WebAssembly.Module; keyBuffer: from createKeyBuffer(),
// or none when inbox (a KeyInbox) takes the page's messages of keys;
// outputBuffer: from createOutputBuffer(), or absent (each write a message);
// stepBuffer: from createStepBuffer() in step mode, else absent;
// everyLevel: every level of the program's recursions runs checked, also once
// the trace's lines are written (else a subtree that cannot be refused runs
// proven, only counted); keepEvents: the trace keeps every event (step mode
// does too), else only the counts; replay: a journal (input_journal.js): the
// run takes its answers from it, not from the keyboard, keeps every event and
// shows nothing; post(message, transfer): sends a message to the page.
// Without shared memory, gives the promise of the run's end.
export function runProgram({ module, keyBuffer, outputBuffer, stepBuffer, everyLevel = false, keepEvents = false,
  replay = null }, post, inbox) {
  const suspended = !keyBuffer && !replay;
  const keyboard = replay ? null : suspended ? inbox : new KeyReader(keyBuffer, () => post({ kind: 'room' }));
  // What the program is given, noted for a replay, or a replay's own.
  const keys = replay ? new JournalKeys(replay)
    : new NotedKeys(keyboard, (note) => post({ kind: 'input', ...note }), keyBuffer && checksWord(keyBuffer));
  const caughtUp = suspended ? (answer) => inbox.caughtUp(answer) : (answer) => answer();
  const gate = stepBuffer ? new StepGate(stepBuffer, post, keyboard) : null;
  const recording = replay?.stopped ? TRACE_EVENTS_TO_CUT
    : replay || keepEvents || gate ? TRACE_EVENTS : TRACE_COUNTS;
  let memory = null;
  const bytesAt = (address, size) => new Uint8Array(memory.buffer, address, size);
  const copyOf = (address, size) => bytesAt(address, size).slice();
  const send = (kind, address, size) => {
    const bytes = copyOf(address, size);
    post({ kind, bytes }, [bytes.buffer]);
  };
  const output = outputBuffer ? new OutputWriter(outputBuffer, () => post({ kind: 'output' })) : null;

  let reported = -Infinity;
  const trace = {
    trace_progress: (level, deepest, calls, free, leastFree, urgent) => {
      const now = performance.now();
      if (!urgent && now - reported < STACK_REPORT_MS) return;
      reported = now;
      post({ kind: 'stack', level, deepest, calls, free, leastFree });
    },
    trace_refused: (address, size, level, free) => {
      post({ kind: 'refused', routine: latin1.decode(bytesAt(address, size)), level, free });
    },
    // One copy of the record out of the module's memory, handed over as it is.
    trace_record: (address, size) => send('trace', address, size),
    trace_recording: () => recording,
    trace_stepping: () => (gate ? 1 : 0),
    trace_step: (address, size) => gate?.event(latin1.decode(bytesAt(address, size))),
    trace_every_level: () => (everyLevel ? 1 : 0),
  };

  const page = {
    ...trace,
    // A replay shows nothing: its output is the first run's.
    write: (address, size) => {
      if (size === 0 || replay) return;
      if (output) output.write(bytesAt(address, size));
      else send('output', address, size);
    },
    set_farewell: (address, size) => {
      if (!replay) send('farewell', address, size);
    },
    read: (address, capacity, timeoutMs) => {
      if (timeoutMs < 0) gate?.reading();
      return keys.read(bytesAt(address, capacity), timeoutMs);
    },
    discard: () => keys.discard(),
    break_pending: () => caughtUp(() => (keys.breakPending() ? 1 : 0)),
    take_break: () => caughtUp(() => (keys.takeBreak() ? 1 : 0)),
    end: (code, address, size) => {
      throw new ProgramEnd(code, latin1.decode(bytesAt(address, size)));
    },
  };

  if (suspended) {
    for (const name of SUSPENDING) page[name] = new WebAssembly.Suspending(page[name]);
  }
  const ended = () => post({ kind: 'end', code: 0, message: '' });
  const failed = (error) => {
    if (error instanceof ProgramEnd) {
      post({ kind: 'end', code: error.code & 0xff, message: error.message });
    } else {
      post({ kind: 'fault', message: String(error && error.stack || error) });
    }
  };
  try {
    const instance = new WebAssembly.Instance(module, {
      page,
      wasi_snapshot_preview1: systemInterface(module),
    });
    memory = instance.exports.memory;
    if (suspended) return WebAssembly.promising(instance.exports._start)().then(ended, failed);
    instance.exports._start();
    ended();
  } catch (error) {
    failed(error);
  }
  return undefined;
}
