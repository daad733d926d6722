// The page: the list of programs, the terminal, and the run of the program
// chosen. A program runs in a worker (program_run.js), so that a long
// computation never holds up the page; the link #NAME starts program NAME.
import { Terminal } from './xterm/xterm.mjs';
import { PROGRAMS } from './programs.js';
import { ProgramRun } from './program_run.js';
import { StackView } from './stack_view.js';
import { StepView } from './step_view.js';
import { readLink } from './step_link.js';

const COLUMNS = 80;
const ROWS = 25;

const element = (id) => document.getElementById(id);
const terminalOptions = {
  cols: COLUMNS,
  rows: ROWS,
  cursorBlink: true,
  fontFamily: 'ui-monospace, "DejaVu Sans Mono", monospace',
};
const terminal = new Terminal(terminalOptions);
const stackView = new StackView(element('side-panel'), element('calls'));
const stepView = new StepView(element('steps'), {
  Terminal, terminalOptions, startStepping: () => runName && start(runName, { stepping: true }),
});
const modules = new Map();  // name: the promise of its compiled module
let run = null;
let runName = null;

// Each module is fetched and compiled once; a failed load is tried again next time.
function loadModule(name) {
  if (!modules.has(name)) {
    const module = WebAssembly.compileStreaming(fetch(`programs/${name}.wasm`));
    module.catch(() => modules.delete(name));
    modules.set(name, module);
  }
  return modules.get(name);
}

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

// steps: step mode's { stepping, toStep } (step_view.js), or none.
function start(name, steps = {}) {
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
    stepBuffer: stepView.start(name, steps),
    onOutput: (bytes) => {
      terminal.write(bytes);
      stepView.recordOutput(bytes);
    },
    // The end is told once the terminal has taken everything written before it.
    onEnd: (end) => terminal.write('', () => {
      if (run !== thisRun) return;
      stackView.end(trace);
      stepView.end(trace);
      showState(end.words, false);
      element('run-state').dataset.exitCode = String(end.code);
    }),
  });
  thisRun.on('stack', (counts) => stackView.show(counts));
  thisRun.on('refused', (refusal) => stackView.refuse(refusal));
  thisRun.on('trace', ({ lines }) => { trace = lines; });
  thisRun.on('paused', (held) => stepView.paused(held));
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

// #NAME starts program NAME; #NAME/step/N/KEYS runs it on KEYS to step N.
function startFromLink() {
  const { program, step, keys } = readLink(location.hash);
  if (!PROGRAMS.some(({ name }) => name === program)) return;
  start(program, step === null ? {} : { stepping: true, toStep: step });
  run.type(keys);
  stepView.recordKeys(keys);
}

listPrograms();
terminal.open(element('terminal'));
terminal.onData((data) => {
  run?.type(data);
  stepView.recordKeys(data);
});
element('stop').addEventListener('click', () => run?.stop());
element('run-again').addEventListener('click', () => start(runName));
window.addEventListener('hashchange', startFromLink);
if (window.crossOriginIsolated) {
  startFromLink();
} else {
  showState('This page needs the response headers "Cross-Origin-Opener-Policy: same-origin" '
    + 'and "Cross-Origin-Embedder-Policy: require-corp" to run the programs.', false);
  for (const button of element('program-list').querySelectorAll('button')) button.disabled = true;
}
