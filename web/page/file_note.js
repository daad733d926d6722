// What a plain script says in view where the page's modules cannot run.
// Opened from the file system, the page cannot load its modules (a browser
// loads modules only from a server): it says how to serve the folder. Served,
// a page whose script did not run (a file of the site missing, a browser
// without modules) would show nothing: it says so, by the page's load. The
// note is in the reader's language, marked with its lang: the language's
// choice and its catalog are plain scripts too, loaded here only when a note
// is said (the page's modules have them in their own files).
(() => {
  const here = document.currentScript.src;
  const load = (file) => new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = new URL(file, here).href;
    script.onload = resolve;
    script.onerror = reject;
    document.head.append(script);
  });
  // The note's text of key, {command} and {address} put in as code.
  const show = async (key, places = {}) => {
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
  if (location.protocol !== 'file:') {
    window.addEventListener('load', () => {
      if (!document.getElementById('layout').dataset.ready) show('note.noScript');
    });
    return;
  }
  const folder = decodeURIComponent(location.pathname.replace(/[^/]*$/, ''));
  const showFileNote = () => {
    document.getElementById('layout').style.display = 'none';  // nothing in it can work
    show('note.asFile', { command: `cd '${folder}' && python3 -m http.server`,
      address: 'http://localhost:8000/' });
  };
  // Run deferred, before the page's modules: the note goes in after them, so
  // that it stays where a browser did load them from the file.
  document.addEventListener('DOMContentLoaded', showFileNote);
})();
