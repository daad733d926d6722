// The steps of a run: the controls of step mode while the program is held
// (Step into, Step over, Step out, Continue), and the timeline over every
// line step recorded so far (step_timeline.js): Step into, over and out on
// it too, a slider with Back and Forward, Play forwards and backwards at a
// chosen speed (step_play.js), the jumps to the
// refusal and to a call, the step in words, the screen as it was, the stack
// of that moment and the call tree with the current call marked. The panel's
// data attributes (state, step, steps, level, free, words, and shownFor: the
// output bytes its screen is to show) carry the same for a test.
//
// In step mode, on a page with a live terminal, the panel takes the place of
// the live one's views rather than repeating them (the page's CSS lays it out
// by the panel's data-stepping): the screen of a step is drawn in the
// terminal's own place (stepScreen), shown only while an earlier step than
// the newest is shown, the live terminal being the screen of the newest
// step, where the program's prompts are answered.
import { parseTrace } from '../trace/trace_events.js';
import { STEP, StepSender, createStepBuffer } from '../run/step_gate.js';
import { StepScreen } from './step_screen.js';
import { StepTree } from './step_tree.js';
import { StepTimeline, callText } from './step_timeline.js';
import { stepLink } from './step_link.js';
import { SPEEDS, StepPlayer, clampSpeed } from './step_play.js';
import { LISTINGS } from './listings.js';
import { StepLines, splitArgs } from './step_lines.js';
import { fill, onLanguage, put, putAttribute, putOwn, say } from '../shared/words.js';

const SHOWN_FRAMES = 12;  // the innermost ones; the rest are counted

// What the panel says of step mode, by the catalogs' keys; ended says nothing.
const SAYS = {
  running: 'steps.running',
  reading: 'steps.reading',
  held: 'steps.held',
  ended: null,
};

// The shortcut keys are the same in every language, shown on the buttons.
// The key of what the listing says of the line that runs, by its kind.
const LINE_KEYS = { runs: 'line.runs', refused: 'line.refused' };

// What Play's buttons say as it plays the way they go, and when paused.
const PLAY_KEYS = {
  forward: { playing: 'steps.pause', paused: 'steps.play', key: 'P' },
  back: { playing: 'steps.pause', paused: 'steps.playBack', key: 'A' },
};

const TEMPLATE = `
  <h2 data-words="steps.heading"></h2>
  <p class="step-mode">
    <button type="button" class="step-start" aria-keyshortcuts="S" disabled data-words="steps.start"
      data-words-params='{"key": "S"}'></button>
    <button type="button" class="step-into" aria-keyshortcuts="I" disabled data-words="steps.into"
      data-words-params='{"key": "I"}'></button>
    <button type="button" class="step-over" aria-keyshortcuts="O" disabled data-words="steps.over"
      data-words-params='{"key": "O"}'></button>
    <button type="button" class="step-out" aria-keyshortcuts="U" disabled data-words="steps.out"
      data-words-params='{"key": "U"}'></button>
    <button type="button" class="step-continue" aria-keyshortcuts="C" disabled
      data-words="steps.continue" data-words-params='{"key": "C"}'></button>
  </p>
  <p class="step-state" role="status" aria-live="polite"></p>
  <div class="step-timeline" hidden>
   <div class="step-lesson">
    <div class="step-code">
    <p class="step-moves">
      <button type="button" class="step-back" aria-keyshortcuts="B" data-words="steps.back"
        data-words-params='{"key": "B"}'></button>
      <input type="range" class="step-slider" min="1" max="1" value="1"
        data-words-label="steps.slider">
      <button type="button" class="step-forward" aria-keyshortcuts="F" data-words="steps.forward"
        data-words-params='{"key": "F"}'></button>
      <span class="step-number"></span>
    </p>
    <p class="step-play">
      <button type="button" class="step-play-back" aria-keyshortcuts="A" aria-pressed="false"></button>
      <button type="button" class="step-play-forward" aria-keyshortcuts="P" aria-pressed="false"></button>
      <label><span data-words="steps.speed"></span> <input type="range" class="step-speed" min="${SPEEDS.least}" max="${SPEEDS.most}"
        value="${SPEEDS.first}"></label>
      <output class="step-speed-words"></output>
      <span class="step-play-state" role="status" aria-live="polite"></span>
    </p>
    <p class="step-words" role="status" aria-live="polite"></p>
    <p class="step-note"></p>
    <p class="step-line-words" aria-live="polite"></p>
    <ol class="step-listing" data-words-label="steps.listing"></ol>
    <h3 data-words="steps.stack"></h3>
    <ol class="step-stack"></ol>
    <p class="step-jumps">
      <button type="button" class="step-refusal" aria-keyshortcuts="R" hidden
        data-words="steps.refusal" data-words-params='{"key": "R"}'></button>
      <label><span data-words="steps.toCall"></span> <input type="number" class="step-call" min="1" value="1"></label>
      <button type="button" class="step-call-go" data-words="steps.go"></button>
      <span class="step-call-note" role="status" aria-live="polite"></span>
      <a class="step-link" href="#" data-words="steps.link"></a>
    </p>
    </div>
    <div class="step-view">
    <div class="step-screen" aria-hidden="true" inert></div>
    <pre class="step-screen-text" data-words-label="steps.screen"></pre>
    <h3 data-words="steps.calls"></h3>
    <p class="step-tree-note"></p>
    <p class="step-tree-moves">
      <button type="button" class="step-to-caller" data-words="steps.toCaller"></button>
      <button type="button" class="step-to-first" data-words="steps.toFirst"></button>
      <button type="button" class="step-to-before" data-words="steps.toBefore"></button>
      <button type="button" class="step-to-after" data-words="steps.toAfter"></button>
    </p>
    <div class="step-tree" tabindex="0" role="group" data-words-label="steps.calls"></div>
    </div>
   </div>
  </div>`;

const STYLE = `
  #steps { container-type: inline-size; }
  /* On a wide panel the lesson stands side by side: the controls, the step's
     words, the listing and the stack on the left, the screen and the calls
     on the right, so that a step is seen whole without scrolling; on a
     narrow one the same parts follow each other in that order. */
  @container (min-width: 50rem) {
    #steps .step-lesson { display: grid; grid-template-columns: minmax(0, 1fr) minmax(0, 1.15fr);
      gap: 0 1rem; align-items: start; }
    #steps .step-view { position: sticky; top: 0; }
  }
  #steps .step-lesson p { margin: .4em 0; }
  #steps .step-moves, #steps .step-jumps, #steps .step-play, #steps .step-tree-moves { display: flex; flex-wrap: wrap; gap: .5em; align-items: center; }
  #steps .step-slider { flex: 1 1 12em; }
  #steps { scroll-margin-top: .5rem; }
  #steps .step-screen { box-sizing: border-box; padding: 4px; background: #000; overflow: hidden; }
  /* In step mode the screen is drawn in the live terminal's place instead. */
  #steps[data-stepping="true"] .step-screen { display: none; }
  #steps[data-stepping="true"] button { padding: .2rem .6rem; }
  /* On a phone held upright the screen is as legible as the live terminal:
     rows of some 12 px, scrolling sideways in its own box. */
  @media (orientation: portrait) {
    @container (max-width: 559.98px) { #steps .step-screen { --terminal-least-scale: 0.7; } }
  }
  #steps .step-screen[data-scrolls="true"] { overflow-x: auto; overflow-y: hidden; }
  #steps .step-screen-text { position: absolute; width: 1px; height: 1px; overflow: hidden; clip-path: inset(50%); }
  #steps .step-stack { font-family: monospace; padding-left: 0; list-style: none; }
  #steps .step-stack li[data-refused="true"] { color: #b03020; }
  @media (prefers-color-scheme: dark) { #steps .step-stack li[data-refused="true"] { color: #ff7b72; } }
  #steps .step-stack [data-changed="true"] { background: #fff1c9; color: #1a1a1a; }
  #steps .step-listing { font-family: monospace; white-space: pre; padding-left: 3em; margin: .5em 0;
    background: #fff; color: #1a1a1a; border: 1px solid #ccc; }
  #steps .step-listing li { padding: 0 .3em; border: 2px solid transparent; }
  #steps .step-listing li[data-mark="current"] { background: #fff1c9; border-color: #b36b00; }
  #steps .step-listing li[data-mark="returns"] { background: #e3f1e3; border-color: #2e6b2e; }
  #steps .step-listing li[data-mark="refused"] { background: #fbe3df; border-color: #b03020; }
  #steps .step-listing li[data-mark="waiting"] { border-color: #b36b00; border-style: dashed; }
  #steps .step-tree { overflow: auto; max-height: 32em; background: #fff; }
  #steps .step-tree g[data-state="later"] { opacity: .2; }
  #steps .step-tree g[data-state="later"] text + text,
  #steps .step-tree g[data-state="open"] text + text,
  #steps .step-tree g[data-state="current"] text + text { visibility: hidden; }
  #steps .step-tree g[data-state="open"] rect { stroke: #b36b00; stroke-width: 2; }
  #steps .step-tree g[data-state="current"] rect { stroke: #b36b00; stroke-width: 4; fill: #fff1c9; }`;

// The bytes the live terminal was given, in order, in a buffer that grows.
class OutputRecord {
  constructor() {
    this.bytes = new Uint8Array(1 << 12);
    this.size = 0;
  }

  add(bytes) {
    if (this.size + bytes.length > this.bytes.length) {
      const grown = new Uint8Array(Math.max(this.bytes.length * 2, this.size + bytes.length));
      grown.set(this.bytes.subarray(0, this.size));
      this.bytes = grown;
    }
    this.bytes.set(bytes, this.size);
    this.size += bytes.length;
  }

  view() {
    return this.bytes.subarray(0, this.size);
  }
}

export class StepView {
  // panel: the place of the steps; Terminal and terminalOptions: the live
  // terminal's class and options; startStepping(): runs the chosen program
  // afresh in step mode, or null where no program runs (a recorded run);
  // linkTo(program, step, keys): the link to a step, the page's by default;
  // terminal: { focus(), focused() } of the live terminal, where there is one;
  // stepScreen: the element in the live terminal's place where step mode
  // draws the screen of an earlier step, where there is one.
  constructor(panel, { Terminal, terminalOptions, startStepping, linkTo = stepLink,
    terminal = null, stepScreen = null }) {
    if (!document.getElementById('step-style')) {
      const style = document.createElement('style');
      style.id = 'step-style';
      style.textContent = STYLE;
      document.head.append(style);
    }
    panel.innerHTML = TEMPLATE;
    fill(panel);
    panel.hidden = false;
    this.panel = panel;
    this.part = (name) => panel.querySelector(`.${name}`);
    const screenAt = (element) => new StepScreen(element, this.part('step-screen-text'),
      Terminal, terminalOptions);
    this.screens = { panel: screenAt(this.part('step-screen')),
      stepping: stepScreen && screenAt(stepScreen) };
    this.stepScreen = stepScreen;
    this.screen = this.screens.panel;
    this.tree = new StepTree(this.part('step-tree'), this.part('step-tree-note'));
    this.timeline = null;
    this.step = 0;
    this.sender = null;
    this.program = null;
    this.linkTo = linkTo;
    this.terminal = terminal;
    this.part('step-mode').hidden = !startStepping;
    this.player = new StepPlayer({
      move: (direction) => this.playStep(direction),
      changed: (direction) => this.showPlay(direction),
    });
    this.wire(startStepping);
    this.setSpeed(SPEEDS.first);
    this.showPlay(0);
    onLanguage(() => this.retell());
  }

  // The step said again in the page's new language: its words, the stack's
  // lines and the tree's picture.
  retell() {
    if (this.callRefusal) this.tellCallRefusal();
    if (!this.timeline || this.timeline.stepCount === 0) return;
    this.tree.load(this.timeline, this.program);
    this.go(this.step);
  }

  // One step of Play: gives whether Play goes on. In step mode, played on
  // from the step the program is held at, it lets the program go on by one
  // step, and waits while the program runs or waits for input.
  playStep(direction) {
    const last = this.timeline ? this.timeline.stepCount - 1 : -1;
    if (direction > 0 && this.sender && this.step >= last) {
      if (this.held && this.panel.dataset.state === 'paused') this.command(STEP.into);
      return true;
    }
    const next = this.step + direction;
    if (next < 0 || next > last) return false;
    this.go(next);
    return direction > 0 ? next < last || this.sender !== null : next > 0;
  }

  // Play's buttons and words, as it plays the way direction says (0: paused).
  showPlay(direction) {
    const forward = this.part('step-play-forward');
    const back = this.part('step-play-back');
    const { forward: ahead, back: behind } = PLAY_KEYS;
    put(forward, direction > 0 ? ahead.playing : ahead.paused, { key: ahead.key });
    put(back, direction < 0 ? behind.playing : behind.paused, { key: behind.key });
    forward.setAttribute('aria-pressed', String(direction > 0));
    back.setAttribute('aria-pressed', String(direction < 0));
    this.panel.dataset.playing = String(direction);
    const speed = this.player.speed;
    const state = this.part('step-play-state');
    if (direction > 0) put(state, 'steps.playing', { speed });
    else if (direction < 0) put(state, 'steps.playingBack', { speed });
    else if (this.timeline?.stepCount) put(state, 'steps.paused', { step: this.step + 1, steps: this.timeline.stepCount });
    else putOwn(state, '');
  }

  setSpeed(speed) {
    this.player.setSpeed(speed);
    const field = this.part('step-speed');
    field.value = String(this.player.speed);
    putAttribute(field, 'aria-valuetext', 'steps.speedWords', { speed: this.player.speed });
    put(this.part('step-speed-words'), 'steps.speedWords', { speed: this.player.speed });
    this.panel.dataset.speed = String(this.player.speed);
    if (this.timeline?.stepCount) this.part('step-link').href = this.linkTo(this.program, this.step + 1, this.keys, this.player.speed);
  }

  wire(startStepping) {
    const on = (name, act) => this.part(name).addEventListener('click', act);
    on('step-start', () => startStepping?.());
    on('step-into', () => this.command(STEP.into, 'into'));
    on('step-over', () => this.command(STEP.over, 'over'));
    on('step-out', () => this.command(STEP.out, 'out'));
    on('step-play-forward', () => this.player.toggle(1));
    on('step-play-back', () => this.player.toggle(-1));
    this.part('step-speed').addEventListener('input', (event) => this.setSpeed(event.target.value));
    on('step-continue', () => this.command(STEP.finish));
    on('step-back', () => this.go(this.step - 1));
    on('step-forward', () => this.go(this.step + 1));
    on('step-refusal', () => this.go(this.timeline.stepOf[this.timeline.refusalEvent]));
    on('step-call-go', () => this.goToCall());
    on('step-to-caller', () => this.goAround('caller'));
    on('step-to-first', () => this.goAround('first'));
    on('step-to-before', () => this.goAround('before'));
    on('step-to-after', () => this.goAround('after'));
    this.part('step-slider').addEventListener('input', (event) => {
      this.player.pause();
      this.go(Number(event.target.value) - 1);
    });
    this.part('step-call').addEventListener('keydown', (event) => {
      if (event.key === 'Enter') this.goToCall();
    });
    const keys = { s: 'step-start', i: 'step-into', o: 'step-over', u: 'step-out', c: 'step-continue',
      b: 'step-back', f: 'step-forward', r: 'step-refusal', p: 'step-play-forward', a: 'step-play-back' };
    this.panel.addEventListener('keydown', (event) => {
      if (event.target.matches('input') || event.ctrlKey || event.altKey || event.metaKey) return;
      const button = keys[event.key.toLowerCase()] && this.part(keys[event.key.toLowerCase()]);
      if (!button || button.disabled || button.hidden) return;
      event.preventDefault();
      button.click();
    });
  }

  // A new run of program begins: in step mode when stepping, held first at
  // its first routine call, or at step toStep (from 1) or at the step of
  // event toEvent when one is given; speed: Play's, where one is given.
  // Gives the step buffer for the run, or none.
  start(program, { stepping = false, toStep = null, toEvent = null, speed = null } = {}) {
    this.player.pause();
    if (speed !== null) this.setSpeed(speed);
    this.program = program;
    this.part('step-start').disabled = false;  // a program is chosen: it can be stepped
    this.output = new OutputRecord();
    this.keys = '';
    this.heldLines = { tail: '' };  // the held lines' end that is not yet a whole line
    this.toStep = toStep;
    this.toEvent = toStep === null ? toEvent : null;
    this.timeline = null;
    this.part('step-timeline').hidden = true;
    this.panel.dataset.state = stepping ? 'stepping' : 'running';
    delete this.panel.dataset.step;
    const inPlace = stepping && this.stepScreen !== null;
    this.panel.dataset.stepping = String(inPlace);
    this.screen = inPlace ? this.screens.stepping : this.screens.panel;
    this.screen.restart();
    this.say(stepping ? 'running' : 'ended');
    const [command, target] = toStep !== null ? [STEP.to, toStep]
      : this.toEvent !== null ? [STEP.toEvent, this.toEvent] : [STEP.into, 0];
    const buffer = stepping ? createStepBuffer(command, target) : null;
    this.sender = buffer ? new StepSender(buffer) : null;
    this.holding(false);
    this.placeScreen();
    return buffer;
  }

  // In step mode, the step's own screen in the live terminal's place while
  // an earlier step than the newest is shown, and never while the program
  // runs or waits for input: then the live terminal is the screen.
  placeScreen() {
    if (this.stepScreen === null) return;
    const newest = this.timeline ? this.timeline.stepCount - 1 : -1;
    const held = ['paused', 'ended'].includes(this.panel.dataset.state);
    this.stepScreen.dataset.shown = String(this.panel.dataset.stepping === 'true' && held
      && this.step < newest);
  }

  // What the live terminal was given, and what was typed, for the screens and the link.
  recordOutput(bytes) {
    this.output.add(bytes);
  }

  recordKeys(text) {
    this.keys += text;
  }

  // The events of the lines since the last stop: each whole line is read
  // once, as it comes; the text after the last line break, a line maybe not
  // yet whole, waits for what follows it, and is read as it is at the end (last).
  heldEvents(lines, last = false) {
    const text = this.heldLines.tail + lines;
    const whole = last ? text.length : text.lastIndexOf('\n') + 1;
    this.heldLines.tail = text.slice(whole);
    return parseTrace(text.slice(0, whole));
  }

  // What step mode is doing, in words (SAYS).
  say(state) {
    if (SAYS[state] === null) putOwn(this.part('step-state'), '');
    else put(this.part('step-state'), SAYS[state]);
  }

  // Step mode: the program waits for input, which is typed in the terminal:
  // the keyboard goes there until the program is held again.
  reading() {
    if (!this.sender) return;
    this.panel.dataset.state = 'reading';
    this.say('reading');
    this.placeScreen();
    this.terminal?.focus();
  }

  // Step mode: the program is held, after the lines since its last stop.
  // The keyboard comes back from the terminal to the step controls.
  paused({ lines }) {
    this.holding(true);
    this.panel.dataset.state = 'paused';
    this.say('held');
    if (this.terminal?.focused() || document.activeElement === document.body) this.part('step-into').focus();
    this.grow(this.heldEvents(lines));
    this.go(this.wantedStep());
  }

  // The step a link asked for, once (the last one when it asked for none).
  // A step asked for is brought into view with the panel: its top first, so
  // that the controls and the listing are in view, and beside them in step
  // mode on a wide page the screen in the terminal's place.
  wantedStep() {
    const timeline = this.timeline;
    if (this.toStep !== null || this.toEvent !== null) {
      requestAnimationFrame(() => this.panel.scrollIntoView({ block: 'start' }));
    }
    let wanted = timeline.stepCount - 1;
    if (this.toStep !== null) wanted = Math.min(this.toStep, timeline.stepCount) - 1;
    else if (this.toEvent !== null) wanted = timeline.stepOf[Math.min(this.toEvent, timeline.length) - 1];
    this.toStep = null;
    this.toEvent = null;
    return wanted;
  }

  // The counts at the event the program is held at, in the stack view's
  // form: { level, deepest, calls, free }.
  heldCounts() {
    const timeline = this.timeline;
    const at = timeline.length - 1;
    return { level: Math.max(timeline.levelAt(at), 0), deepest: timeline.deepest, calls: timeline.callsAt[at],
      free: timeline.freeAt[at] };
  }

  // The run has ended; events: all its trace's (trace_events.js), or none
  // when it was stopped (then those of the lines it was held at so far).
  end(events) {
    this.sender = null;
    this.holding(false);
    this.panel.dataset.state = 'ended';
    this.say('ended');
    if (events) this.load(events);
    else this.grow(this.heldEvents('', true));
    if (this.timeline.length === 0) return;
    this.go(this.wantedStep());
  }

  // Step into, over or out (move: the timeline's) from the step shown. In
  // step mode, from the step the program is held at, it is the program's
  // command; while the program waits for input it says so again and gives
  // the keyboard back to the terminal.
  command(step, move = null) {
    if (this.sender && this.panel.dataset.state === 'reading') {
      this.reading();
      return;
    }
    const last = this.timeline ? this.timeline.stepCount - 1 : -1;
    if (move !== null && this.timeline && !(this.sender && this.step >= last)) {
      const to = this.timeline[move](this.step);
      if (to !== this.step || !this.sender) {
        this.go(to);
        return;
      }
    }
    if (!this.sender || !this.held) return;
    this.holding(false);
    this.panel.dataset.state = 'stepping';
    this.say('running');
    this.placeScreen();
    this.sender.send(step);
  }

  // The step controls stay enabled through a run in step mode, so that the
  // one pressed keeps the focus while the program runs to its next stop.
  holding(held) {
    this.held = held;
    for (const name of ['step-into', 'step-over', 'step-out']) {
      this.part(name).disabled = this.sender === null && !this.timeline?.stepCount;
    }
    this.part('step-continue').disabled = this.sender === null;
  }

  // A new timeline of events, the whole run's or the first held at.
  load(events) {
    this.timeline = new StepTimeline(events);
    this.shownValues = new Map();  // a new run's values: none is marked changed at its first step
    this.tree.load(this.timeline, this.program);
    this.lines = new StepLines(LISTINGS[this.program] ?? [], this.timeline, this.output.view());
    this.part('step-listing').replaceChildren(...this.lines.lines.map((text) => {
      const item = document.createElement('li');
      item.textContent = text;
      return item;
    }));
    this.loaded();
  }

  // The timeline grown by the events since the program was last held: only
  // those are read, by the timeline, the listing's lines and the call tree.
  grow(events) {
    if (this.timeline === null) {
      this.load(events);
      return;
    }
    this.timeline.append(events);
    this.tree.grow(events);
    this.lines.grow(this.output.view());
    this.loaded();
  }

  // The panel's parts that follow from the timeline as it is now.
  loaded() {
    this.screen.record(this.output.view());
    const count = this.timeline.length;
    this.part('step-timeline').hidden = count === 0;
    this.part('step-slider').max = String(Math.max(this.timeline.stepCount, 1));
    this.part('step-call').max = String(Math.max(this.timeline.callEvents.length, 1));
    this.part('step-refusal').hidden = this.timeline.refusalEvent < 0;
    this.panel.dataset.steps = String(this.timeline.stepCount);
    this.holding(this.held);
    if (this.timeline.cut) put(this.part('step-note'), 'steps.cut');
    else putOwn(this.part('step-note'), '');
  }

  // Goes to the call the field names; a number that names none is refused
  // in words, as the field's validity message and in the note beside it.
  goToCall() {
    const field = this.part('step-call');
    const calls = this.timeline?.callEvents.length ?? 0;
    const wanted = Number(field.value);
    const at = Number.isInteger(wanted) && wanted >= 1 ? this.timeline?.callEvent(wanted) : undefined;
    const typed = field.value.trim();
    this.callRefusal = at !== undefined && at >= 0 ? null
      : typed === '' ? { key: 'steps.noCallNumber', params: { calls } }
        : { key: 'steps.noCall', params: { call: typed, calls } };
    this.tellCallRefusal();
    if (this.callRefusal === null) this.go(this.timeline.stepOf[at]);
  }

  // The call field's refusal (callRefusal: { key, params } or null) as its
  // validity message and in the note beside it, in the page's language.
  tellCallRefusal() {
    const field = this.part('step-call');
    const refusal = this.callRefusal ? say(this.callRefusal.key, this.callRefusal.params) : '';
    field.setCustomValidity(refusal);
    field.setAttribute('aria-invalid', String(refusal !== ''));
    if (this.callRefusal) put(this.part('step-call-note'), this.callRefusal.key, this.callRefusal.params);
    else putOwn(this.part('step-call-note'), '');
  }

  // The call step s belongs to, by its event: the called one at a call or
  // a refusal, the returning one at a return, else the one that runs.
  callOfStep(s) {
    const timeline = this.timeline;
    const at = timeline.steps[s];
    const kind = timeline.events[at].kind;
    if (kind === 'call' || kind === 'refuse') return at;
    return kind === 'return' ? timeline.callOfReturn(at) : timeline.frameAt[at];
  }

  // The calls around the current one, by their events (-1 for none):
  // { caller, first, before, after }.
  callsAround() {
    const call = this.callOfStep(this.step);
    if (call < 0) return { caller: -1, first: -1, before: -1, after: -1 };
    const caller = this.timeline.parentOf[call];
    const siblings = caller < 0 ? [call] : this.lines.children.get(caller) ?? [call];
    const at = siblings.indexOf(call);
    return { caller, first: this.lines.children.get(call)?.[0] ?? -1,
      before: siblings[at - 1] ?? -1, after: siblings[at + 1] ?? -1 };
  }

  // Goes to the step of the call the tree's move names, the tree drawn around it.
  goAround(move) {
    const to = this.callsAround()[move];
    if (to >= 0) this.go(this.timeline.stepOf[to]);
  }

  // Shows line step s of the timeline: everything as it was at that moment.
  go(s) {
    const timeline = this.timeline;
    if (!timeline || timeline.stepCount === 0) return;
    this.step = Math.min(Math.max(s, 0), timeline.stepCount - 1);
    const at = timeline.steps[this.step];
    const words = timeline.words(at);
    this.part('step-slider').value = String(this.step + 1);
    put(this.part('step-number'), 'steps.number', { step: this.step + 1, steps: timeline.stepCount });
    this.part('step-words').textContent = words;
    this.part('step-link').href = this.linkTo(this.program, this.step + 1, this.keys, this.player.speed);
    if (!this.player.playing) this.showPlay(0);
    const shownFor = this.screen.show(timeline.outputAt[at]);
    this.drawStack(at);
    this.markLines(at);
    this.tree.show(at);
    const around = this.callsAround();
    for (const [move, name] of [['caller', 'step-to-caller'], ['first', 'step-to-first'],
      ['before', 'step-to-before'], ['after', 'step-to-after']]) this.part(name).disabled = around[move] < 0;
    Object.assign(this.panel.dataset, {
      step: this.step + 1, event: at + 1, level: timeline.levelAt(at), free: timeline.freeAt[at], words, shownFor,
    });
    this.placeScreen();
  }

  // The listing at step at: the line that runs marked, the lines where the
  // calls further up go on outlined; the same in words.
  markLines(at) {
    const { current, waiting } = this.lines.at(at);
    const items = this.part('step-listing').children;
    for (const item of items) {
      delete item.dataset.mark;
      item.removeAttribute('aria-current');
    }
    const events = this.timeline.events;
    const said = [];
    if (current) {
      const e = events[current.call];
      const values = { call: callText(e), line: String(current.line + 1) };
      const item = items[current.line];
      item.dataset.mark = current.kind === 'runs' ? 'current' : current.kind;
      item.setAttribute('aria-current', 'step');
      if (current.kind === 'returns') {
        const result = events[at].result;
        said.push(result === '' ? say('line.returnsNothing', values) : say('line.returns', { ...values, result }));
      } else {
        said.push(say(LINE_KEYS[current.kind], values));
      }
    }
    for (const { line, call, child } of waiting) {
      if (!items[line].dataset.mark) items[line].dataset.mark = 'waiting';
      said.push(say('line.waits', { call: callText(events[call]), line: String(line + 1),
        callee: callText(events[child]) }));
    }
    // The line that runs and the first call that waits on it: two whole sentences.
    this.part('step-line-words').textContent = said.slice(0, 2).join(' ');
    this.panel.dataset.line = current ? String(current.line + 1) : '';
    this.panel.dataset.waiting = waiting.map(({ line }) => line + 1).join(' ');
  }

  // A frame's named values at step at: its parameters, and the results of
  // the calls it made that it keeps under a name.
  frameValues(call, at) {
    const e = this.timeline.events[call];
    const routine = this.lines.routines.get(e.routine);
    if (!routine) return '';
    const args = splitArgs(e.args);
    const values = routine.params.map((name, k) => `${name} = ${args[k] ?? '?'}`);
    for (const child of this.lines.madeBy(call, at)) {
      const back = this.timeline.returnOf[child];
      const named = this.lines.callLine(call, child, at)?.named;
      if (named && back !== -1 && back <= at) values.push(`${named} = ${this.timeline.events[back].result}`);
    }
    return values.join(', ');
  }

  drawStack(at) {
    const { frames, depth } = this.timeline.stackAt(at, SHOWN_FRAMES);
    const open = [...this.timeline.openCalls(at)];
    const values = new Map();
    const items = frames.map((frame, k) => {
      const item = document.createElement('li');
      item.dataset.refused = String(Boolean(frame.refused));
      const call = this.timeline.callEvent(open[k] + 1);
      const named = { call: callText(frame), level: String(frame.level),
        values: call >= 0 && !frame.refused ? this.frameValues(call, at) : '' };
      const words = document.createElement('span');
      words.className = 'step-frame-values';
      words.textContent = say(frame.refused ? 'line.frameRefused'
        : named.values === '' ? 'line.frame' : 'line.frameValues', named);
      // A frame's values are marked changed by what they are, in any language.
      const key = `${frame.level} ${named.call}`;
      const shown = `${Boolean(frame.refused)} ${named.values}`;
      values.set(key, shown);
      if (this.shownValues.has(key) && this.shownValues.get(key) !== shown) words.dataset.changed = 'true';
      if (!this.shownValues.has(key) && this.shownValues.size > 0 && k === 0) words.dataset.changed = 'true';
      const room = document.createElement('span');
      room.className = 'step-frame-bytes';
      room.textContent = ` ${say('line.frameBytes', { used: frame.bytes, free: frame.free })}`;
      item.append(words, room);
      return item;
    });
    this.shownValues = values;
    if (depth > frames.length) {
      const rest = document.createElement('li');
      rest.textContent = say('steps.moreLevels', { levels: depth - frames.length });
      items.push(rest);
    }
    this.part('step-stack').replaceChildren(...items);
  }
}
