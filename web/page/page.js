// The page: the list of programs, the terminal, and the run of the program
// chosen. A program runs in a worker (run/page_run.js), so that a long
// computation never holds up the page; the link #NAME starts program NAME.
// What is not needed to show the first prompt loads once it is shown: the
// Steps panel (step_view.js and its modules), the call tree's view and its
// drawing, the warm-up run.
import { runsAsServed, startWorker } from './page_start.js';  // first: the first run's worker and module
import { Terminal } from '../xterm/xterm.mjs';
import { PROGRAMS } from './programs.js';
import { ProgramRun } from '../run/page_run.js';
import { SCREEN_COLUMNS, SCREEN_ROWS } from '../shared/runtime_constants.js';
import { StackView } from './stack_view.js';
import { ProgramList } from './program_list.js';
import { TerminalFit } from '../terminal/terminal_fit.js';
import { TerminalFocus } from '../terminal/terminal_focus.js';
import { TerminalTranscript } from '../terminal/terminal_transcript.js';
import { TERMINAL_THEME } from '../terminal/terminal_palette.js';
import { readLink } from '../steps/step_link.js';
import { loadModule } from '../run/program_modules.js';
import { setUpSiteWorker } from '../site/worker_registration.js';
import { DeferredObject } from './deferred_object.js';
import { LanguageSwitch } from '../shared/language_switch.js';
import { PROGRAM_LANGUAGE, prepareNumbers, put, putAttribute, putOwn, say } from '../shared/words.js';
import { FillWidthChoice } from './fill_width_choice.js';

const element = (id) => document.getElementById(id);
new LanguageSwitch(element('language-switch'));
const terminalOptions = {
  cols: SCREEN_COLUMNS,
  rows: SCREEN_ROWS,
  // The program's window is the whole screen, as on the console: no lines
  // scrolled off it are kept, so no scroll bar covers its last column.
  scrollback: 0,
  cursorBlink: true,
  fontFamily: 'ui-monospace, "DejaVu Sans Mono", monospace',
  theme: TERMINAL_THEME,
};
const terminal = new Terminal(terminalOptions);
const stackView = new StackView(element('side-panel'));
// The call tree's view, loaded after the first prompt as the Steps panel is,
// with the index and drawing it loads in turn.
const callTreeView = new DeferredObject(async () => {
  const { CallTreeView, loadTreeDrawing } = await import('./call_tree_view.js');
  loadTreeDrawing();
  return new CallTreeView(element('calls'));
});
// A program's module is warmed up by a run nobody sees (run/warm_up.js).
const warmUp = (name) => import('../run/warm_up.js')
  .then((warmUps) => warmUps.warmUp(loadModule(name), startWorker));
// The Steps panel, loaded after the first prompt: the calls made on it wait
// until it is there, and a run in step mode starts only once it is.
const stepView = new DeferredObject(async () => {
  const { StepView } = await import('../steps/step_view.js');
  return new StepView(element('steps'), {
    Terminal, terminalOptions, startStepping: () => runName && start(runName, { stepping: true }),
    terminal: {
      focus: () => {
        bringConsoleIntoView();
        terminal.focus();
      },
      focused: () => element('terminal').contains(document.activeElement),
    },
    stepScreen: element('step-screen'),
  });
});
let settingUp = true;  // while this module sets the page up
let run = null;
let runName = null;
let starts = 0;  // the runs started, so that a link's late start knows it is not the last
// Settles once the page shows what it first shows: the first run's first
// screen (its prompt), its end, or the list alone when no program starts
// (or none can run); the mark FIRST_SHOWN tells when (for the benchmark).
const FIRST_SHOWN = 'first-shown';
let firstShown;
const shown = new Promise((resolve) => { firstShown = resolve; });
// What loads later waits for the frame that draws the first screen, so as
// not to hold that frame up (a run's end or a step link loads it at once).
const afterNextFrame = () => new Promise((resolve) => {
  requestAnimationFrame(() => setTimeout(resolve));
});
shown.then(() => {
  performance.mark(FIRST_SHOWN);
  return afterNextFrame();
}).then(() => {
  prepareNumbers();
  if (runName !== null) warmUp(runName);
  stepView.load();
  callTreeView.load();
});

// The run's state in words: the catalog's key and its places.
function showState(key, params, running) {
  put(element('run-state'), key, params);
  element('run-state').dataset.running = String(running);
  const stopFocused = document.activeElement === element('stop');
  element('stop').disabled = !running;
  element('run-again').disabled = running || runName === null;
  // Stop, disabled with the focus on it, hands the focus on to Run again.
  if (!running && stopFocused) element('run-again').focus();
}

// The terminal, the controls under it and the stack view in view: on a
// short screen the page scrolls to them, the stack view left out only where
// the three are taller than the screen.
function bringConsoleIntoView() {
  const top = element('run-bar').getBoundingClientRect().top;
  const controls = element('run-controls').getBoundingClientRect().bottom;
  const stack = element('side-panel').querySelector('.stack-counts').getBoundingClientRect().bottom;
  const bottom = stack - top <= window.innerHeight ? Math.max(controls, stack) : controls;
  if (top < 0 || bottom > window.innerHeight) element('run-bar').scrollIntoView({ block: 'start' });
}

// The events of a module's trace record (trace_record.js, loaded with the
// first record: the first screen needs none of it), or null if it cannot be read.
let recordReader = null;
function readRecord(bytes) {
  recordReader ??= import('../trace/trace_record.js');
  return recordReader.then(({ recordEvents }) => recordEvents(bytes)).catch(() => null);
}

// steps: step mode's { stepping, toStep, toEvent, speed } (step_view.js), or none; in step
// mode the Steps panel is loaded.
function start(name, steps = {}) {
  run?.stop();
  starts += 1;
  runName = name;
  putOwn(element('run-name'), name);
  programList.markChosen(name);
  if (run !== null) terminal.reset();  // the first run has the terminal as it was made
  transcript.clear();
  showState('run.running', {}, true);
  stackView.start();
  callTreeView.call('start', name);
  const thisRun = new ProgramRun({
    program: name,
    module: loadModule(name),
    startWorker,
    stepBuffer: stepView.call('start', name, steps),
    onOutput: (bytes) => {
      terminal.write(bytes, firstShown);
      stepView.call('recordOutput', bytes);
    },
    // The end is told once the terminal has taken everything written before
    // it, and the call tree and the Steps panel show it, from the record of
    // every event the run is run again for (or step mode's own).
    onEnd: (end) => terminal.write('', async () => {
      firstShown();
      stackView.end();
      callTreeView.call('building');
      const traced = await thisRun.record().then(readRecord, () => null);
      if (run !== thisRun) return;
      stepView.call('end', traced);
      const drawn = callTreeView.load().then((view) => view.end(traced ?? []));
      Promise.allSettled([drawn, stepView.load()]).then(() => {
        if (run !== thisRun) return;
        showState(end.words.key, end.words.params, false);
        element('run-state').dataset.exitCode = String(end.code ?? 'none');
        if (end.notLoaded) terminal.write(`\x1b[1m${say(end.words.key, end.words.params)}\x1b[m`);
      });
    }),
  });
  thisRun.on('stack', (counts) => stackView.show(counts));
  thisRun.on('refused', (refusal) => stackView.refuse(refusal));
  thisRun.on('reading', () => stepView.call('reading'));
  thisRun.on('paused', (held) => {
    stepView.call('paused', held);
    // A program held in step mode reports no counts of its own: the stack
    // view shows those of the event it is held at, as the Steps panel does.
    stackView.show(stepView.call('heldCounts'));
  });
  run = thisRun;
  delete element('run-state').dataset.exitCode;
  bringConsoleIntoView();
  // A run started as the page is set up has the focus once its first screen
  // is shown: the focus works out the page's layout at once, as the frame
  // that shows that screen does anyway.
  if (!settingUp) terminal.focus();
  else shown.then(() => { if (run === thisRun) terminal.focus(); });
}

function choose(name) {
  history.replaceState(null, '', `#${name}`);
  start(name);
  warmUp(name);
}

// #NAME starts program NAME; #NAME/at/N/SPEED/KEYS (step_link.js) runs it on KEYS to step N,
// once the Steps panel is loaded (unless another run has started by then).
// Gives whether the link names a program.
function startFromLink() {
  const { program, step, event, speed, keys } = readLink(location.hash);
  if (!PROGRAMS.some(({ name }) => name === program)) return false;
  const held = step !== null || event !== null;
  const begin = () => {
    start(program, held ? { stepping: true, toStep: step, toEvent: event, speed } : {});
    run.type(keys);
    stepView.call('recordKeys', keys);
  };
  if (!held) {
    begin();
  } else {
    const startsBefore = starts;
    stepView.load().then(() => { if (starts === startsBefore) begin(); });
  }
  return true;
}

const programList = new ProgramList(element('program-list'), element('program-about'),
  PROGRAMS, choose);
// The layout follows the width of the page's column (page.css). Where only
// a CSS zoom changes that width, an engine may keep the layout it had until
// the column is measured afresh: the page then has it measured afresh. The
// zoom is first read as the observer first tells of the body, once it is
// laid out: read while the page is set up, it would have the page's style
// worked out then, and again once the terminal is in.
let zoomSeen = null;
new ResizeObserver(() => {
  if (zoomSeen === null) zoomSeen = document.body.currentCSSZoom;
  if (document.body.currentCSSZoom === zoomSeen) return;
  zoomSeen = document.body.currentCSSZoom;
  document.body.style.containerType = 'normal';
  void document.body.offsetWidth;
  document.body.style.containerType = '';
}).observe(document.body);
// Chosen before the layout is shown, so that the page is laid out once.
new FillWidthChoice(element('fill-width'), document.documentElement,
  () => terminalFit.fit());
terminal.open(element('terminal'));
// The terminal's own name for its input, in the page's language.
putAttribute(terminal.textarea, 'aria-label', 'page.terminalInput');
const terminalFit = new TerminalFit(element('layout'));
terminal.loadAddon(terminalFit);
element('layout').dataset.ready = 'true';
terminal.loadAddon(new TerminalFocus());
const transcript = new TerminalTranscript(element('transcript'), { lang: PROGRAM_LANGUAGE });
terminal.loadAddon(transcript);
terminal.onData((data) => {
  run?.type(data);
  stepView.call('recordKeys', data);
});
element('stop').addEventListener('click', () => run?.stop());
element('run-again').addEventListener('click', () => start(runName));
window.addEventListener('hashchange', () => startFromLink());

// A note above the page on how it is served: the catalog's key and its
// places, or null for none.
function note(key, params = {}) {
  if (key === null) putOwn(element('site-note'), '');
  else put(element('site-note'), key, params);
  element('site-note').hidden = key === null;
}

if (runsAsServed) {
  if (!startFromLink()) firstShown();
} else {
  showState('run.cannot', {}, false);
  programList.disable();
  firstShown();
}
// A quieter line under it, on what the reader need not act on.
function aside(key) {
  put(element('site-aside'), key);
  element('site-aside').hidden = false;
}

setUpSiteWorker({ note, aside, started: () => runName !== null, shown });
settingUp = false;
