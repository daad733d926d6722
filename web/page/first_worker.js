// Starts the first run's worker as the page begins to load, before the
// modules that run the page are fetched: a worker takes tens of
// milliseconds to start, and its scripts load meanwhile. The worker also
// fetches and compiles the module of the program the link names (#NAME or
// #NAME/...; a name of lower-case letters and _ only, so that the address
// stays in the programs' folder) on its own thread, while the page's is busy
// setting up. A classic script with nothing to import, run as soon as it is
// fetched; page_start.js takes the worker from here (firstWorker: its
// fetched is that name, its module the promise of that module), or starts
// its own where this ran late or the page cannot wait on shared memory.
if (window.crossOriginIsolated && window.firstWorker === undefined) {
  // The worker is named by the program (worker_main.js).
  const program = /^#([a-z_]+)(?:\/|$)/.exec(location.hash)?.[1];
  const worker = new Worker(new URL('../run/worker_main.js', document.currentScript.src),
    { type: 'module', name: program ?? '' });
  // A failure before the run takes the worker is kept for it.
  worker.addEventListener('error', (event) => { worker.failed ??= event.message; });
  if (program !== undefined) {
    worker.fetched = program;
    // The module it compiled, or null, as it tells it: listened for from the
    // start, so that no message of it is missed.
    worker.module = new Promise((resolve) => {
      worker.addEventListener('message', function told({ data }) {
        if (data.kind !== 'module') return;
        worker.removeEventListener('message', told);
        resolve(data.module);
      });
    });
  }
  window.firstWorker = worker;
}
