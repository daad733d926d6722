// Starts the first run's worker as the page begins to load, before the
// modules that run the page are fetched: a worker takes tens of
// milliseconds to start, and its scripts load meanwhile. A classic script
// with nothing to import, run as soon as it is fetched; page_start.js takes
// the worker from here (firstWorker), or starts its own where this ran late
// or the page cannot wait on shared memory.
if (window.crossOriginIsolated && window.firstWorker === undefined) {
  const worker = new Worker(new URL('../run/worker_main.js', document.currentScript.src), { type: 'module' });
  // A failure before the run takes the worker is kept for it.
  worker.addEventListener('error', (event) => { worker.failed ??= event.message; });
  window.firstWorker = worker;
}
