// What a plain script says in view where the page's modules cannot run.
// Opened from the file system, the page cannot load its modules (a browser
// loads modules only from a server): it says how to serve the folder. Served,
// a page whose script did not run (a file of the site missing, a browser
// without modules) would show nothing: it says so, by the page's load.
(() => {
  if (location.protocol !== 'file:') {
    window.addEventListener('load', () => {
      if (document.getElementById('layout').dataset.ready) return;
      const note = document.getElementById('site-note');
      note.textContent = "The page's script could not be loaded, so no program can start. "
        + 'Reload the page; if this stays, the folder the site is served from is incomplete.';
      note.hidden = false;
    });
    return;
  }
  const folder = decodeURIComponent(location.pathname.replace(/[^/]*$/, ''));
  const show = () => {
    const note = document.getElementById('site-note');
    note.textContent = '';
    const command = document.createElement('code');
    command.textContent = `cd '${folder}' && python3 -m http.server`;
    const address = document.createElement('code');
    address.textContent = 'http://localhost:8000/';
    note.append('This page was opened as a file: its programs run only when its folder is '
      + 'served. In a terminal, run ', command, ' and open ', address,
      ' (from the project, scripts/web builds the site and serves it).');
    note.hidden = false;
    document.getElementById('layout').style.display = 'none';  // nothing in it can work
  };
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', show);
  else show();
})();
