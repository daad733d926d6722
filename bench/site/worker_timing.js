// Times a program's computation inside the page's worker: imported before
// worker_main.js by the bench's copy of the site, it wraps the module's
// imports as the worker makes its instance. From the Enter that read takes to
// the program's next wait for a key (or its end), it keeps each write's time on the
// worker's clock and its bytes, and then sends them on the BroadcastChannel
// worker-timing as { at, writes: [[milliseconds since the Enter, text]...] },
// at the Enter's time since the epoch (the page's warm-up run, timed too,
// is told apart by it).
// Only write and read are wrapped, and a write costs a clock reading and a
// copy of its bytes.
const ENTER = 13;
const channel = new BroadcastChannel('worker-timing');
const latin1 = new TextDecoder('latin1');
const Instance = WebAssembly.Instance;

WebAssembly.Instance = function TimedInstance(module, imports) {
  const { page } = imports;
  let memory = null;
  let entered = null;
  let times = [];
  let pieces = [];
  const report = () => {
    if (entered === null) return;
    channel.postMessage({
      at: performance.timeOrigin + entered,
      writes: times.map((time, i) => [time - entered, latin1.decode(pieces[i])]),
    });
    entered = null;
  };
  const { read, write, end } = page;
  if (typeof read === 'function') {
    page.read = (address, capacity, timeoutMs) => {
      if (timeoutMs < 0) report();  // a wait for a key, not a look for the break
      const count = read(address, capacity, timeoutMs);
      if (count > 0 && new Uint8Array(memory.buffer, address, count).includes(ENTER)) {
        entered = performance.now();
        times = [];
        pieces = [];
        setTimeout(report);  // the program ends without another read
      }
      return count;
    };
  }
  page.write = (address, size) => {
    write(address, size);
    if (entered === null) return;
    times.push(performance.now());
    pieces.push(new Uint8Array(memory.buffer, address, size).slice());
  };
  page.end = (...args) => {
    report();
    return end(...args);
  };
  const instance = new Instance(module, imports);
  memory = instance.exports.memory;
  return instance;
};
