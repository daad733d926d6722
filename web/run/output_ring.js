// The terminal's bytes from a program's worker to the page. The worker puts
// what its program writes into a ring in a SharedArrayBuffer and tells the
// page, with one message, only when the page has taken everything it was
// told of before; the page takes all there is in one piece, at most once a
// display frame, however many writes made it. A byte is never overwritten
// before it is taken: a worker whose ring is full waits for the page.
//
// The buffer: four 32-bit words, then the ring.
//   HEAD    bytes taken so far (written by the page only)
//   TAIL    bytes put so far (written by the worker only)
//   CALLED  1 once the worker has told the page of bytes, until the page takes
// HEAD and TAIL count up modulo 2^32; the ring's size is a power of two.
const HEAD = 0;
const TAIL = 1;
const CALLED = 2;
const HEADER_BYTES = 16;
const FULL_WAIT_MS = 50;  // a full ring looks again at least this often

export const OUTPUT_RING_BYTES = 1 << 16;

export function createOutputBuffer(ringBytes = OUTPUT_RING_BYTES) {
  return new SharedArrayBuffer(HEADER_BYTES + ringBytes);
}

function views(buffer) {
  return {
    words: new Int32Array(buffer, 0, HEADER_BYTES / 4),
    ring: new Uint8Array(buffer, HEADER_BYTES),
  };
}

// The worker's end; call() tells the page there are bytes to take.
export class OutputWriter {
  constructor(buffer, call) {
    ({ words: this.words, ring: this.ring } = views(buffer));
    this.call = call;
  }

  // Puts bytes after every byte put before (a view of the module's memory:
  // copied here, not kept).
  write(bytes) {
    const { words, ring } = this;
    const size = ring.length;
    let from = 0;
    while (from < bytes.length) {
      const head = Atomics.load(words, HEAD);
      const tail = Atomics.load(words, TAIL);
      const room = size - ((tail - head) >>> 0);
      if (room === 0) {
        this.tell();
        Atomics.wait(words, HEAD, head, FULL_WAIT_MS);
        continue;
      }
      const count = Math.min(room, bytes.length - from);
      const at = tail & (size - 1);
      const first = Math.min(count, size - at);
      ring.set(bytes.subarray(from, from + first), at);
      ring.set(bytes.subarray(from + first, from + count), 0);
      Atomics.store(words, TAIL, (tail + count) | 0);
      from += count;
    }
    this.tell();
  }

  tell() {
    if (Atomics.compareExchange(this.words, CALLED, 0, 1) === 0) this.call();
  }
}

// The page's end.
export class OutputReader {
  constructor(buffer) {
    ({ words: this.words, ring: this.ring } = views(buffer));
  }

  // Whether bytes were put that are not taken yet.
  waiting() {
    return Atomics.load(this.words, TAIL) !== Atomics.load(this.words, HEAD);
  }

  // Everything put and not yet taken, in one piece, or null if nothing is.
  take() {
    const { words, ring } = this;
    Atomics.store(words, CALLED, 0);  // first: bytes put after this call again
    const head = Atomics.load(words, HEAD);
    const tail = Atomics.load(words, TAIL);
    const count = (tail - head) >>> 0;
    if (count === 0) return null;
    const size = ring.length;
    const at = head & (size - 1);
    const first = Math.min(count, size - at);
    const bytes = new Uint8Array(count);
    bytes.set(ring.subarray(at, at + first), 0);
    bytes.set(ring.subarray(0, count - first), first);
    Atomics.store(words, HEAD, tail);
    Atomics.notify(words, HEAD);
    return bytes;
  }
}
