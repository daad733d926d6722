// The page: the list of programs, the terminal, and the run of the program
// chosen. A program runs in a worker (program_run.js), so that a long
// computation never holds up the page; the link #NAME starts program NAME.
import { Terminal } from './xterm/xterm.mjs';
import { PROGRAMS } from './programs.js';
import { ProgramRun } from './program_run.js';
import { StackView } from './stack_view.js';
import { loadModule } from './program_modules.js';
import { setUpSiteWorker } from './site_worker.js';

const COLUMNS = 80;
const ROWS = 25;

const element = (id) => document.getElementById(id);
const terminal = new Terminal({
  cols: COLUMNS,
  rows: ROWS,
  cursorBlink: true,
  fontFamily: 'ui-monospace, "DejaVu Sans Mono", monospace',
});
const stackView = new StackView(element('side-panel'), element('calls'));
let run = null;
let runName = null;

function startWorker(onMessage) {
  const worker = new Worker(new URL('./program_worker.js', import.meta.url), { type: 'module' });
  worker.onmessage = (event) => onMessage(event.data);
  worker.onerror = (event) => onMessage({ kind: 'fault', message: event.message });
  return { post: (message) => worker.postMessage(message), terminate: () => worker.terminate() };
}

function showState(words, running) {
  element('run-state').textContent = words;
  element('run-state').dataset.running = String(running);
  element('stop').disabled = !running;
  element('run-again').disabled = running || runName === null;
}

function markChosen(name) {
  for (const button of element('program-list').querySelectorAll('button')) {
    button.setAttribute('aria-current', String(button.dataset.program === name));
  }
}

function start(name) {
  run?.stop();
  runName = name;
  element('run-name').textContent = name;
  markChosen(name);
  terminal.reset();
  showState('running', true);
  stackView.start(name);
  let trace = '';
  const thisRun = new ProgramRun({
    module: loadModule(name),
    startWorker,
    onOutput: (bytes) => terminal.write(bytes),
    // The end is told once the terminal has taken everything written before it.
    onEnd: (end) => terminal.write('', () => {
      if (run !== thisRun) return;
      stackView.end(trace);
      showState(end.words, false);
      element('run-state').dataset.exitCode = String(end.code ?? 'none');
      if (end.notLoaded) terminal.write(`\x1b[1m${end.words}\x1b[m`);
    }),
  });
  thisRun.on('stack', (counts) => stackView.show(counts));
  thisRun.on('refused', (refusal) => stackView.refuse(refusal));
  thisRun.on('trace', ({ lines }) => { trace = lines; });
  run = thisRun;
  delete element('run-state').dataset.exitCode;
  element('console').scrollIntoView({ block: 'nearest' });
  terminal.focus();
}

function listPrograms() {
  const list = element('program-list');
  for (const { name, asks, shows } of PROGRAMS) {
    const button = document.createElement('button');
    button.type = 'button';
    button.dataset.program = name;
    button.innerHTML = '<span class="program-name"></span>'
      + '<span class="program-asks"></span><span class="program-shows"></span>';
    button.querySelector('.program-name').textContent = name;
    button.querySelector('.program-asks').textContent = `Asks ${asks}.`;
    button.querySelector('.program-shows').textContent = `Shows ${shows}.`;
    button.addEventListener('click', () => {
      history.replaceState(null, '', `#${name}`);
      start(name);
    });
    const item = document.createElement('li');
    item.append(button);
    list.append(item);
  }
}

function startFromLink() {
  const name = decodeURIComponent(location.hash.slice(1));
  if (PROGRAMS.some((program) => program.name === name)) start(name);
}

listPrograms();
terminal.open(element('terminal'));
terminal.onData((data) => run?.type(data));
element('stop').addEventListener('click', () => run?.stop());
element('run-again').addEventListener('click', () => start(runName));
window.addEventListener('hashchange', startFromLink);

// A note above the page on how it is served, or none.
function note(words) {
  element('site-note').textContent = words ?? '';
  element('site-note').hidden = words === null;
}

if (window.crossOriginIsolated) {
  startFromLink();
} else {
  showState('The programs cannot run yet: see the note above.', false);
  for (const button of element('program-list').querySelectorAll('button')) button.disabled = true;
}
setUpSiteWorker({ note, started: () => runName !== null });
