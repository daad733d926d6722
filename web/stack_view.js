// The view of the running program's stack, beside the terminal: the
// 16384-byte budget as a bar (in use, free, the 516-byte reserve), the
// current and the deepest level and the routine calls so far, as the program
// reports them while it runs; stopped on a refused call, which it names; and
// after the run, under the terminal, the call tree drawn from the program's
// trace. The panel's data attributes (state, level, deepest, calls, free)
// carry the same for a test to read.
import { STACK_BYTES, STACK_RESERVE } from './runtime_constants.js';
import { callTree, parseTrace } from './trace_events.js';
import { treeSvg } from './call_tree_svg.js';

const TEMPLATE = `
  <h2>The stack</h2>
  <div class="stack-bar" role="img" aria-label="The stack: ${STACK_BYTES} bytes">
    <span class="stack-used"></span><span class="stack-free"></span><span class="stack-reserve"></span>
  </div>
  <p class="stack-legend"><span class="key-used">in use</span> <span class="key-free">free</span>
    <span class="key-reserve">the reserve, ${STACK_RESERVE} bytes</span></p>
  <dl class="stack-counts">
    <dt>Level</dt><dd class="stack-level"></dd>
    <dt>Deepest level</dt><dd class="stack-deepest"></dd>
    <dt>Routine calls</dt><dd class="stack-calls"></dd>
    <dt>Bytes free</dt><dd class="stack-bytes-free"></dd>
  </dl>
  <p class="stack-refusal" role="status" aria-live="polite"></p>`;
const CALLS_TEMPLATE = `<h2>The calls</h2>
  <div class="call-tree" tabindex="0" role="group" aria-label="The call tree"></div>`;

const number = new Intl.NumberFormat('en');
const percent = (bytes) => `${(bytes / STACK_BYTES) * 100}%`;

export class StackView {
  // panel: the place of the counts; calls: the place of the call tree.
  constructor(panel, calls) {
    panel.innerHTML = TEMPLATE;
    calls.innerHTML = CALLS_TEMPLATE;
    panel.hidden = false;
    calls.hidden = false;
    this.panel = panel;
    this.part = (name) => panel.querySelector(`.${name}`) ?? calls.querySelector(`.${name}`);
  }

  // A new run of program begins.
  start(program) {
    this.program = program;
    this.state = 'running';
    this.draw({ level: 0, deepest: 0, calls: 0, free: STACK_BYTES });
    this.part('stack-refusal').textContent = '';
    this.part('call-tree').textContent = 'The calls are drawn when the run has ended.';
  }

  // The counts the running program reported.
  show(counts) {
    if (this.state === 'running') this.draw(counts);
  }

  // A call did not fit: the view stays on it.
  refuse({ routine, level, free }) {
    if (this.state !== 'running') return;
    this.state = 'refused';
    this.draw({ ...this.counts, level, free });
    this.part('stack-refusal').textContent =
      `${routine} was refused at level ${level}: ${number.format(free)} bytes free, `
      + `not more than its locals and the ${STACK_RESERVE}-byte reserve.`;
  }

  // The run has ended; trace: its event lines, or empty when there are none.
  end(trace) {
    if (this.state === 'running') this.state = 'ended';
    this.panel.dataset.state = this.state;
    const events = parseTrace(trace);
    const last = events.find((e) => e.kind === 'end');
    if (last) this.draw({ ...this.counts, calls: last.calls, deepest: last.deepest });
    const tree = callTree(events);
    this.part('call-tree').innerHTML = treeSvg(tree, `${this.program}: ${tree.total} calls`);
  }

  draw(counts) {
    this.counts = counts;
    const { level, deepest, calls, free } = counts;
    const reserveLeft = Math.min(Math.max(free, 0), STACK_RESERVE);
    this.part('stack-used').style.width = percent(STACK_BYTES - Math.max(free, 0));
    this.part('stack-free').style.width = percent(Math.max(free - STACK_RESERVE, 0));
    this.part('stack-reserve').style.width = percent(reserveLeft);
    this.part('stack-bar').setAttribute('aria-label',
      `${number.format(STACK_BYTES - free)} of ${number.format(STACK_BYTES)} bytes in use`);
    this.part('stack-level').textContent = number.format(level);
    this.part('stack-deepest').textContent = number.format(deepest);
    this.part('stack-calls').textContent = number.format(calls);
    this.part('stack-bytes-free').textContent = number.format(free);
    Object.assign(this.panel.dataset, { state: this.state, level, deepest, calls, free });
  }
}
