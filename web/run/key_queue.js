// Keys from the page to a program's worker. The page writes the bytes that
// the terminal delivers into a ring in a SharedArrayBuffer; the worker takes
// them when its program reads a key, waiting with Atomics.wait while the ring
// is empty. A byte is never overwritten before it is read: what does not fit
// waits in the page, in order, and moves in as the worker makes room.
//
// The buffer: seven 32-bit words, then the ring.
//   HEAD        bytes taken so far (written by the worker only)
//   TAIL        bytes put so far (written by the page only)
//   SIGNAL      counted up at every put and every break: the worker waits on it
//   BREAK       1 once the break key was pressed, until the program takes it
//   WANTS_ROOM  1 while the page holds bytes that did not fit
//   DROPPED     TAIL as it stood at the last break (written by the page only)
//   CHECKS      the program's checks for the break so far (written by the
//               worker only, input_journal.js): where a run was stopped
// HEAD, TAIL and DROPPED count up modulo 2^32; the ring's size is a power of
// two.
//
// The break key drops the keys typed before it and not yet taken, as a
// terminal's interrupt key flushes its input: the page forgets those it
// still holds and sets DROPPED before BREAK, and the worker, before it takes
// bytes, moves HEAD up to DROPPED when it is behind. Keys typed after the
// break are kept.
import { READ_INTERRUPTED, READ_TIMED_OUT } from '../shared/runtime_constants.js';

const HEAD = 0;
const TAIL = 1;
const SIGNAL = 2;
const BREAK = 3;
const WANTS_ROOM = 4;
const DROPPED = 5;
const CHECKS = 6;
const HEADER_BYTES = 32;

export const KEY_RING_BYTES = 4096;

// read()'s results besides a byte count.
export { READ_INTERRUPTED, READ_TIMED_OUT };

// count: where HEAD, TAIL and DROPPED start (a test starts them near the wrap).
export function createKeyBuffer(ringBytes = KEY_RING_BYTES, count = 0) {
  const buffer = new SharedArrayBuffer(HEADER_BYTES + ringBytes);
  const words = new Int32Array(buffer, 0, HEADER_BYTES / 4);
  for (const word of [HEAD, TAIL, DROPPED]) words[word] = count;
  return buffer;
}

// The word CHECKS of buffer, for Atomics.
export function checksWord(buffer) {
  return new Int32Array(buffer, CHECKS * 4, 1);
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

  // Drops the keys not yet taken; DROPPED before BREAK, so that a worker
  // that sees the break sees what it drops.
  pressBreak() {
    this.waiting = [];
    this.offset = 0;
    Atomics.store(this.words, DROPPED, Atomics.load(this.words, TAIL));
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
    this.dropped = Atomics.load(this.words, DROPPED);  // the last break's mark, dealt with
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
    this.dropped = Atomics.load(this.words, DROPPED);  // TAIL is at least as far
    Atomics.store(this.words, HEAD, Atomics.load(this.words, TAIL));
    this.answerRoom();
  }

  // Moves HEAD past the bytes typed before the last break, unless they were
  // taken before it; true when there was a break not yet dealt with. A new
  // mark lies within a ring's size of HEAD, so the difference tells which is
  // ahead.
  dropBeforeBreak() {
    const mark = Atomics.load(this.words, DROPPED);
    if (mark === this.dropped) return false;
    this.dropped = mark;
    if (((mark - Atomics.load(this.words, HEAD)) | 0) > 0) {
      Atomics.store(this.words, HEAD, mark);
      this.answerRoom();
    }
    return true;
  }

  take(target) {
    // TAIL before DROPPED: a byte put after a break is taken only after that
    // break's drop.
    let tail = Atomics.load(this.words, TAIL);
    while (this.dropBeforeBreak()) tail = Atomics.load(this.words, TAIL);
    const size = this.ring.length;
    const head = Atomics.load(this.words, HEAD);
    const count = Math.min((tail - head) | 0, target.length);
    if (count <= 0) return 0;
    for (let i = 0; i < count; ++i) target[i] = this.ring[(head + i) & (size - 1)];
    Atomics.store(this.words, HEAD, (head + count) | 0);
    this.answerRoom();
    return count;
  }

  answerRoom() {
    if (Atomics.exchange(this.words, WANTS_ROOM, 0) === 1) this.onRoom();
  }
}
