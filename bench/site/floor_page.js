// The floor of the page's first prompt: the same terminal and the same
// program module, and nothing else. The worker and the module's fetch start
// before the terminal loads; the program's first output goes to the terminal,
// and the mark first-shown is set once the terminal has taken it, as the page
// sets it. #NAME names the program.
const worker = new Worker(new URL('floor_worker.js', import.meta.url), { type: 'module' });
const module = WebAssembly.compileStreaming(fetch(`programs/${location.hash.slice(1)}.wasm`));
const { Terminal } = await import('./xterm/xterm.mjs');
const terminal = new Terminal({ cols: 80, rows: 25, scrollback: 0 });
terminal.open(document.getElementById('terminal'));
let marked = false;
worker.onmessage = ({ data }) => terminal.write(data, () => {
  if (marked) return;
  marked = true;
  performance.mark('first-shown');
});
worker.postMessage(await module);
