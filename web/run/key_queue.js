// Keys from the page to a program's worker. The page writes the bytes that
// the terminal delivers into a ring in a SharedArrayBuffer; the worker takes
// them when its program reads a key, waiting with Atomics.wait while the ring
// is empty. A byte is never overwritten before it is read: what does not fit
// waits in the page, in order, and moves in as the worker makes room.
//
// The buffer: five 32-bit words, then the ring.
//   HEAD        bytes taken so far (written by the worker only)
//   TAIL        bytes put so far (written by the page only)
//   SIGNAL      counted up at every put and every break: the worker waits on it
//   BREAK       1 once the break key was pressed, until the program takes it
//   WANTS_ROOM  1 while the page holds bytes that did not fit
// HEAD and TAIL count up modulo 2^32; the ring's size is a power of two.
import { READ_INTERRUPTED, READ_TIMED_OUT } from '../shared/runtime_constants.js';

const HEAD = 0;
const TAIL = 1;
const SIGNAL = 2;
const BREAK = 3;
const WANTS_ROOM = 4;
const HEADER_BYTES = 32;

export const KEY_RING_BYTES = 4096;

// read()'s results besides a byte count.
export { READ_INTERRUPTED, READ_TIMED_OUT };

export function createKeyBuffer(ringBytes = KEY_RING_BYTES) {
  return new SharedArrayBuffer(HEADER_BYTES + ringBytes);
}

function views(buffer) {
  return {
    words: new Int32Array(buffer, 0, HEADER_BYTES / 4),
    ring: new Uint8Array(buffer, HEADER_BYTES),
  };
}

function signal(words) {
  Atomics.add(words, SIGNAL, 1);
  Atomics.notify(words, SIGNAL);
}

// The page's end.
export class KeyWriter {
  constructor(buffer) {
    ({ words: this.words, ring: this.ring } = views(buffer));
    this.waiting = [];  // Uint8Arrays not yet in the ring, oldest first
    this.offset = 0;    // bytes of waiting[0] already moved
  }

  // Queues bytes after every byte queued before.
  send(bytes) {
    if (bytes.length === 0) return;
    this.waiting.push(bytes);
    this.moveWaiting();
  }

  pressBreak() {
    Atomics.store(this.words, BREAK, 1);
    signal(this.words);
  }

  // Moves what fits into the ring; called again when the worker made room.
  moveWaiting() {
    this.fill();
    if (this.waiting.length === 0) return;
    // Set the request before looking once more, so that room made meanwhile
    // is either seen here or answered by the worker.
    Atomics.store(this.words, WANTS_ROOM, 1);
    this.fill();
  }

  fill() {
    const size = this.ring.length;
    let tail = Atomics.load(this.words, TAIL) >>> 0;
    const head = Atomics.load(this.words, HEAD) >>> 0;
    let room = size - ((tail - head) >>> 0);
    const start = tail;
    while (room > 0 && this.waiting.length > 0) {
      const bytes = this.waiting[0];
      const count = Math.min(room, bytes.length - this.offset);
      for (let i = 0; i < count; ++i) this.ring[(tail + i) & (size - 1)] = bytes[this.offset + i];
      tail = (tail + count) >>> 0;
      room -= count;
      this.offset += count;
      if (this.offset === bytes.length) {
        this.waiting.shift();
        this.offset = 0;
      }
    }
    if (tail === start) return;
    Atomics.store(this.words, TAIL, tail | 0);
    signal(this.words);
  }
}

// The worker's end. onRoom is called when the page waits for room.
export class KeyReader {
  constructor(buffer, onRoom) {
    ({ words: this.words, ring: this.ring } = views(buffer));
    this.onRoom = onRoom;
  }

  // Takes the break key if it was pressed.
  takeBreak() {
    return Atomics.exchange(this.words, BREAK, 0) === 1;
  }

  breakPending() {
    return Atomics.load(this.words, BREAK) === 1;
  }

  // Copies up to target.length waiting bytes into target and returns their
  // count; waits for them up to timeoutMs (forever when negative). Returns
  // READ_TIMED_OUT when none came in time, READ_INTERRUPTED when the break
  // key is pending (before any byte is taken).
  read(target, timeoutMs) {
    const deadline = timeoutMs < 0 ? Infinity : performance.now() + timeoutMs;
    for (;;) {
      if (this.breakPending()) return READ_INTERRUPTED;
      const seen = Atomics.load(this.words, SIGNAL);
      const taken = this.take(target);
      if (taken > 0) return taken;
      const left = deadline - performance.now();
      if (left <= 0) return READ_TIMED_OUT;
      Atomics.wait(this.words, SIGNAL, seen, left);
    }
  }

  // Drops every byte in the ring (the type-ahead).
  discard() {
    Atomics.store(this.words, HEAD, Atomics.load(this.words, TAIL));
    this.answerRoom();
  }

  take(target) {
    const size = this.ring.length;
    const head = Atomics.load(this.words, HEAD) >>> 0;
    const tail = Atomics.load(this.words, TAIL) >>> 0;
    const count = Math.min((tail - head) >>> 0, target.length);
    if (count === 0) return 0;
    for (let i = 0; i < count; ++i) target[i] = this.ring[(head + i) & (size - 1)];
    Atomics.store(this.words, HEAD, (head + count) | 0);
    this.answerRoom();
    return count;
  }

  answerRoom() {
    if (Atomics.exchange(this.words, WANTS_ROOM, 0) === 1) this.onRoom();
  }
}
