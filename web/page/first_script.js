// The page's one plain script, run before the rest of the page is parsed
// (what follows it is fetched meanwhile), with nothing to import.
//
// It starts the first run's worker, before the modules that run the page
// are in: a worker takes tens of milliseconds to start, and its scripts load
// meanwhile. The worker also fetches and compiles the module of the program
// the link names (#NAME or #NAME/...; a name of lower-case letters and _
// only, so that the address stays in the programs' folder) on its own
// thread, while the page's is busy setting up. page_start.js takes the
// worker from here (firstWorker: its fetched is that name, its module the
// promise of that module), or starts its own where the page cannot wait on
// shared memory.
//
// And it says in view what the page's modules cannot. Opened from the file
// system, the page cannot load its modules (a browser loads modules only from
// a server): it says how to serve the folder. Served, a page whose script did
// not run (a file of the site missing, a browser without modules) would show
// nothing: it says so, by the page's load. The note is in the reader's
// language, marked with its lang: the language's choice and its catalog are
// plain scripts too, loaded here only when a note is said (the page's
// modules have them in a file of their own).
(() => {
  const here = document.currentScript.src;

  if (window.crossOriginIsolated && window.firstWorker === undefined) {
    // The worker is named by the program (worker_main.js).
    const program = /^#([a-z_]+)(?:\/|$)/.exec(location.hash)?.[1];
    const worker = new Worker(new URL('../run/worker_main.js', here),
      { type: 'module', name: program ?? '' });
    // A failure before the run takes the worker is kept for it.
    worker.addEventListener('error', (event) => { worker.failed ??= event.message; });
    if (program !== undefined) {
      worker.fetched = program;
      // The module it compiled, or null, as it tells it (null too where its
      // scripts failed): listened for from the start, so that no message of
      // it is missed.
      worker.module = new Promise((resolve) => {
        worker.addEventListener('message', function told({ data }) {
          if (data.kind !== 'module') return;
          worker.removeEventListener('message', told);
          resolve(data.module);
        });
        worker.addEventListener('error', () => resolve(null));
      });
    }
    window.firstWorker = worker;
  }

  const load = (file) => new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = new URL(file, here).href;
    script.onload = resolve;
    script.onerror = reject;
    document.head.append(script);
  });
  // The note's text of key, {command} and {address} put in as code; where
  // even the catalog cannot be loaded, no note.
  const say = async (key, places) => {
    await load('../shared/words_choice.js');
    const words = globalThis.PAGE_WORDS;
    const lang = words.chosen();
    await load(`../shared/words_${lang}.js`);
    const note = document.getElementById('site-note');
    note.textContent = '';
    note.lang = lang;
    const text = words[lang][key];
    let at = 0;
    for (const part of text.matchAll(/<code>\{(\w+)\}<\/code>/g)) {
      note.append(text.slice(at, part.index));
      const code = document.createElement('code');
      code.textContent = places[part[1]];
      note.append(code);
      at = part.index + part[0].length;
    }
    note.append(text.slice(at));
    note.hidden = false;
  };
  const show = (key, places = {}) => say(key, places).catch(() => {});
  if (location.protocol !== 'file:') {
    window.addEventListener('load', () => {
      if (!document.getElementById('layout').dataset.ready) show('note.noScript');
    });
    return;
  }
  const folder = decodeURIComponent(location.pathname.replace(/[^/]*$/, ''));
  // Once the page is parsed, after the page's modules would have run: the note
  // goes in after them, so that it stays where a browser did load them from
  // the file.
  document.addEventListener('DOMContentLoaded', () => {
    document.getElementById('layout').style.display = 'none';  // nothing in it can work
    show('note.asFile', { command: `cd '${folder}' && python3 -m http.server`,
      address: 'http://localhost:8000/' });
  });
})();
