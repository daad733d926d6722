// The view of the running program's stack, beside the terminal: the
// 16384-byte budget as a bar (in use, free, the 516-byte reserve) with its
// scale, and under it the part in use magnified, so that a use of a few
// hundred bytes reads as well as the whole budget; the current and the
// deepest level and the routine calls so far, as the program reports them
// while it runs, and the deepest use of the stack (the fewest bytes free),
// which the trace keeps at every call however fast the run, marked on the
// magnified bar; stopped on a refused call, which it names; and after the
// run, the counts its trace ends on. The panel's data attributes (state,
// level, deepest, calls, free) carry the same for a test to read. The call
// tree under the terminal is call_tree_view.js's.
import { STACK_BYTES, STACK_RESERVE } from '../shared/runtime_constants.js';
import { fill, number, onLanguage, put, putAttribute } from '../shared/words.js';

// The magnified bar's ranges: the smallest that holds the run's deepest use.
const ZOOM_RANGES = [128, 256, 512, 1024, 2048, 4096, 8192, STACK_BYTES];

const TEMPLATE = `
  <h2 data-words="stack.heading"></h2>
  <div class="stack-bar" role="img" data-words-label="stack.budget"
    data-words-params='{"bytes": ${STACK_BYTES}}'>
    <span class="stack-used"></span><span class="stack-free"></span><span class="stack-reserve"></span>
  </div>
  <p class="stack-scale" aria-hidden="true"><span>0</span><span data-words="stack.bytes"
    data-words-params='{"bytes": ${STACK_BYTES}}'></span></p>
  <p class="stack-legend"><span class="key-used" data-words="stack.inUseKey"></span>
    <span class="key-free" data-words="stack.freeKey"></span>
    <span class="key-reserve" data-words="stack.reserveKey"
      data-words-params='{"bytes": ${STACK_RESERVE}}'></span></p>
  <p class="stack-zoom-title"></p>
  <div class="stack-zoom" role="img">
    <span class="stack-zoom-used"></span><span class="stack-zoom-peak"></span>
  </div>
  <p class="stack-scale" aria-hidden="true"><span>0</span><span class="stack-zoom-range"></span></p>
  <dl class="stack-counts">
    <div><dt class="stack-level-name"></dt><dd class="stack-level"></dd></div>
    <div><dt data-words="stack.deepest"></dt><dd class="stack-deepest"></dd></div>
    <div><dt data-words="stack.calls"></dt><dd class="stack-calls"></dd></div>
    <div><dt data-words="stack.free"></dt><dd class="stack-bytes-free"></dd></div>
  </dl>
  <p class="stack-refusal" role="status" aria-live="polite"></p>`;

const IDLE_COUNTS = { level: 0, deepest: 0, calls: 0, free: STACK_BYTES };

const share = (part, whole) => `${Math.min(Math.max(part / whole, 0), 1) * 100}%`;

export class StackView {
  // panel: the place of the counts.
  constructor(panel) {
    panel.innerHTML = TEMPLATE;
    fill(panel);
    panel.hidden = false;
    this.panel = panel;
    this.part = (name) => panel.querySelector(`.${name}`);
    this.state = 'idle';
    this.peak = 0;
    this.draw(IDLE_COUNTS);
    onLanguage(() => this.draw(this.counts));
  }

  // A new run begins.
  start() {
    this.state = 'running';
    this.peak = 0;
    this.draw(IDLE_COUNTS);
    this.part('stack-refusal').replaceChildren();
  }

  // The counts the running program reported: { level, deepest, calls, free,
  // leastFree }, leastFree the fewest bytes free so far, absent where only
  // the free bytes now are known.
  show(counts) {
    if (this.state === 'running') this.draw(counts);
  }

  // A call did not fit: the view stays on it.
  refuse({ routine, level, free }) {
    if (this.state !== 'running') return;
    this.state = 'refused';
    this.draw({ ...this.counts, level, free });
    put(this.part('stack-refusal'), 'stack.refusal',
      { routine, level: String(level), free, reserve: STACK_RESERVE });
  }

  // The run has ended: its last counts, told as it ended (or as it was
  // stopped), stand.
  end() {
    if (this.state === 'running') this.state = 'ended';
    this.panel.dataset.state = this.state;
  }

  draw(counts) {
    this.counts = counts;
    const { level, deepest, calls, free, leastFree = free } = counts;
    const used = STACK_BYTES - Math.max(free, 0);
    this.peak = Math.max(this.peak, used, STACK_BYTES - Math.max(leastFree, 0));
    const reserveLeft = Math.min(Math.max(free, 0), STACK_RESERVE);
    this.part('stack-used').style.width = share(used, STACK_BYTES);
    this.part('stack-free').style.width = share(free - STACK_RESERVE, STACK_BYTES);
    this.part('stack-reserve').style.width = share(reserveLeft, STACK_BYTES);
    const inUse = { used: STACK_BYTES - free, total: STACK_BYTES };
    putAttribute(this.part('stack-bar'), 'aria-label', 'stack.inUse', inUse);
    const range = ZOOM_RANGES.find((bytes) => bytes >= this.peak) ?? STACK_BYTES;
    this.part('stack-zoom-used').style.width = share(used, range);
    this.part('stack-zoom-peak').style.left = share(this.peak, range);
    put(this.part('stack-zoom-range'), 'stack.bytes', { bytes: range });
    put(this.part('stack-zoom-title'), 'stack.magnified', { peak: this.peak });
    putAttribute(this.part('stack-zoom'), 'aria-label', 'stack.inUsePeak',
      { ...inUse, peak: this.peak, deepest });
    // A refused level was never entered: named so, it cannot be read as
    // deeper than the deepest level entered.
    put(this.part('stack-level-name'), this.state === 'refused' ? 'stack.refusedLevel' : 'stack.level');
    this.part('stack-level').textContent = number(level);
    this.part('stack-deepest').textContent = number(deepest);
    this.part('stack-calls').textContent = number(calls);
    this.part('stack-bytes-free').textContent = number(free);
    Object.assign(this.panel.dataset, { state: this.state, level, deepest, calls, free,
      peak: this.peak });
  }
}
