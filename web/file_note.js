// Opened from the file system, the page cannot load its modules (a browser
// loads modules only from a server), so this plain script says in view how
// to serve the folder.
(() => {
  if (location.protocol !== 'file:') return;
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
