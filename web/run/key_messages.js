// Keys from the page to a program's worker as messages, for a page that has no
// shared memory (one not cross-origin isolated: served over plain http under a
// host name). There the program's key reads are suspended by the browser's
// promise integration for WebAssembly (worker_run.js) instead of waiting on a
// ring in shared memory (key_queue.js, the fast path), and the keys come to
// the worker's event loop as messages, each an object with a kind:
//   keys   {bytes}  bytes typed, after every byte sent before
//   break  {}       the break key: the keys sent before it and not yet read
//                   are dropped, as the break drops the type-ahead
// A computation that never waits gives the event loop no turn: breakPending()
// and takeBreak() are asked through caughtUp(), which lets the messages in
// first once YIELD_EVERY_MS of computing have passed since the last turn.
import { READ_INTERRUPTED, READ_TIMED_OUT } from '../shared/runtime_constants.js';

const YIELD_EVERY_MS = 25;

// Whether this page or worker has shared memory to wait on: a cross-origin
// isolated page's, or Node's.
export function sharedMemory() {
  return typeof SharedArrayBuffer === 'function' && globalThis.crossOriginIsolated !== false;
}

// Whether the browser can suspend a program's key reads without shared memory.
export function promiseIntegration() {
  return typeof WebAssembly.Suspending === 'function' && typeof WebAssembly.promising === 'function';
}

// The page's end; post(message) sends a message to the worker.
export class KeyPoster {
  constructor(post) {
    this.post = post;
  }

  send(bytes) {
    if (bytes.length > 0) this.post({ kind: 'keys', bytes });
  }

  pressBreak() {
    this.post({ kind: 'break' });
  }

  // Nothing waits in the page: every key is sent as it comes.
  moveWaiting() {}
}

// The worker's end: receive(message) takes each message of the kinds above.
export class KeyInbox {
  constructor() {
    this.waiting = [];  // Uint8Arrays not yet read, oldest first
    this.offset = 0;    // bytes of waiting[0] already read
    this.breakKey = false;
    this.wake = null;   // resolves the wait of a read or of the step gate
    this.lastTurn = performance.now();
    this.turn = new MessageChannel();
    this.turn.port1.onmessage = () => this.turned();
    this.turned = null;
  }

  receive({ kind, bytes }) {
    if (kind === 'keys') this.waiting.push(bytes);
    if (kind === 'break') {
      this.discard();
      this.breakKey = true;
    }
    const wake = this.wake;
    this.wake = null;
    wake?.();
  }

  breakPending() {
    return this.breakKey;
  }

  takeBreak() {
    const was = this.breakKey;
    this.breakKey = false;
    return was;
  }

  // answer() now, or, when the event loop is due a turn, a promise of it
  // after that turn: the messages sent meanwhile are in by then.
  caughtUp(answer) {
    if (performance.now() - this.lastTurn < YIELD_EVERY_MS) return answer();
    return new Promise((resolve) => {
      this.turned = resolve;
      this.turn.port2.postMessage(null);
    }).then(() => {
      this.lastTurn = performance.now();
      return answer();
    });
  }

  // A promise that settles at the next message, or after timeoutMs (never
  // when infinite).
  nextMessage(timeoutMs = Infinity) {
    return new Promise((resolve) => {
      const timer = Number.isFinite(timeoutMs) ? setTimeout(resolve, timeoutMs) : null;
      this.wake = () => {
        clearTimeout(timer);
        resolve();
      };
    }).then(() => {
      this.lastTurn = performance.now();
    });
  }

  // As KeyReader.read (key_queue.js): the count of bytes copied into target,
  // READ_TIMED_OUT or READ_INTERRUPTED; given at once when it can be, else as
  // a promise.
  read(target, timeoutMs) {
    const deadline = timeoutMs < 0 ? Infinity : performance.now() + timeoutMs;
    const now = this.readNow(target, deadline);
    return now ?? this.readLater(target, deadline);
  }

  async readLater(target, deadline) {
    for (;;) {
      await this.nextMessage(deadline - performance.now());
      const now = this.readNow(target, deadline);
      if (now !== null) return now;
    }
  }

  // The answer of a read now, or null while it waits.
  readNow(target, deadline) {
    if (this.breakKey) return READ_INTERRUPTED;
    const taken = this.take(target);
    if (taken > 0) return taken;
    if (deadline - performance.now() <= 0) return READ_TIMED_OUT;
    return null;
  }

  // Drops every byte not yet read (the type-ahead).
  discard() {
    this.waiting = [];
    this.offset = 0;
  }

  take(target) {
    let count = 0;
    while (count < target.length && this.waiting.length > 0) {
      const bytes = this.waiting[0];
      const part = Math.min(target.length - count, bytes.length - this.offset);
      target.set(bytes.subarray(this.offset, this.offset + part), count);
      count += part;
      this.offset += part;
      if (this.offset === bytes.length) {
        this.waiting.shift();
        this.offset = 0;
      }
    }
    return count;
  }
}
