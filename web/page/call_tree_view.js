// The view of the calls under the terminal: after a run, the call tree of
// the program's trace drawn around one chosen call (call_tree_around.js),
// each call with its arguments and result; the chosen call named with its
// number among all the run made. It starts at main's first call, or at the
// refused call of a refused run, and moves to the caller, the first call
// made and the calls beside: by the arrow keys on the tree, by the buttons
// above it, by a click on a call. A screen reader is given the drawn part
// as a tree (the chosen call its selected item) and told each choice.
// While a run goes on, a line says when the tree will be drawn.

import { fill, onLanguage, put, putOwn, say } from '../shared/words.js';

// The index and the drawing are needed only once a run has ended: they load
// on the first call (the page makes it once its first prompt is shown, so
// that the prompt waits for neither).
let treeDrawing = null;
export function loadTreeDrawing() {
  treeDrawing ??= Promise.all([import('../trace/call_index.js'), import('../trace/call_tree_around.js')]);
  return treeDrawing;
}

const TEMPLATE = `<h2 data-words="calls.heading"></h2>
  <p class="call-state"></p>
  <div class="call-view" hidden>
    <p class="call-count" aria-live="polite"></p>
    <p class="call-cut" hidden></p>
    <div class="call-moves">
      <button type="button" data-move="caller" data-words="calls.toCaller"></button>
      <button type="button" data-move="first" data-words="calls.toFirst"></button>
      <button type="button" data-move="previous" data-words="calls.toPrevious"></button>
      <button type="button" data-move="next" data-words="calls.toNext"></button>
    </div>
    <p class="call-path" aria-hidden="true"></p>
    <div class="call-tree" role="tree" tabindex="0" data-words-label="calls.tree"
      aria-describedby="call-keys"></div>
    <p class="call-keys" id="call-keys" data-words="calls.keys"></p>
  </div>`;

// The arrow keys on the tree, and the buttons, by the move each makes.
const KEYS = { ArrowUp: 'caller', ArrowDown: 'first', ArrowLeft: 'previous', ArrowRight: 'next' };

// Of the callers above the drawn part, the path names main and this many
// nearest the part; the ones between are counted.
const PATH_NEAREST = 3;

const ITEM_ID = 'call-tree-item-';

export class CallTreeView {
  // panel: the place of the call tree.
  constructor(panel) {
    panel.innerHTML = TEMPLATE;
    fill(panel);
    panel.hidden = false;
    const part = (name) => panel.querySelector(`.${name}`);
    this.state = part('call-state');
    this.view = part('call-view');
    this.count = part('call-count');
    this.cutNote = part('call-cut');
    this.path = part('call-path');
    this.tree = part('call-tree');
    this.moves = new Map([...panel.querySelectorAll('[data-move]')].map((button) => [button.dataset.move, button]));
    this.runs = 0;  // the runs begun, so that a run's late index knows it is not the last
    this.index = null;  // the last run's
    this.chosen = -1;
    this.drawnWidth = 0;
    put(this.state, 'calls.beforeRun');
    for (const [move, button] of this.moves) button.addEventListener('click', () => this.move(move));
    this.tree.addEventListener('keydown', (event) => {
      if (!KEYS[event.key] || event.altKey || event.ctrlKey || event.metaKey) return;
      event.preventDefault();
      this.move(KEYS[event.key]);
    });
    const clicked = (event) => {
      const box = event.target.closest('[data-call]');
      if (box) this.choose(Number(box.dataset.call));
    };
    this.tree.addEventListener('click', clicked);
    this.path.addEventListener('click', clicked);
    // The part drawn fits the tree's width: a new width draws it again.
    new ResizeObserver(() => {
      if (this.index && this.tree.clientWidth !== this.drawnWidth) this.draw();
    }).observe(this.tree);
    onLanguage(() => this.draw());
  }

  // A new run of program begins.
  start(program) {
    this.program = program;
    this.runs += 1;
    this.index = null;
    this.view.hidden = true;
    this.state.hidden = false;
    put(this.state, 'calls.duringRun');
  }

  // The run has ended: its events are being read.
  building() {
    put(this.state, 'calls.building');
  }

  // The run has ended; events: its trace's (trace_events.js). Resolves once
  // the call tree is drawn.
  async end(events) {
    const run = this.runs;
    const [{ CallIndex }] = await loadTreeDrawing();
    if (run !== this.runs) return;  // a new run has begun meanwhile
    this.index = new CallIndex(events);
    this.chosen = this.index.startCall();
    if (this.chosen < 0) {
      put(this.state, 'tree.listNone');
      return;
    }
    this.state.hidden = true;
    putOwn(this.state, '');
    this.view.hidden = false;
    await this.draw();
  }

  // move: one of the buttons' (caller, first, previous, next).
  move(move) {
    if (!this.index) return;
    const { parent, firstChild, previous, next } = this.index;
    const to = { caller: parent, first: firstChild, previous, next }[move][this.chosen];
    if (to >= 0) this.choose(to);
  }

  choose(call) {
    if (call === this.chosen || call < 0 || call >= this.index.calls) return;
    this.chosen = call;
    this.draw();
  }

  async draw() {
    if (!this.index || this.chosen < 0) return;
    const [, { partAround, partBoxes, partSvg }] = await loadTreeDrawing();
    const { index, chosen } = this;
    this.drawnWidth = this.tree.clientWidth;
    const style = getComputedStyle(this.tree);
    const room = this.drawnWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
    const top = partAround(index, chosen, room > 0 ? room : 720);
    this.tree.innerHTML = partSvg(top, chosen, index);
    this.tree.querySelector('svg').setAttribute('aria-hidden', 'true');
    const callers = this.pathCalls(top);
    this.tree.append(...this.items(callers, top));
    this.tree.setAttribute('aria-activedescendant', `${ITEM_ID}${chosen}`);
    this.drawPath(callers);
    put(this.count, 'calls.chosen', { call: this.words(chosen), number: chosen + 1, total: index.total });
    this.cutNote.hidden = !index.cut;
    if (index.cut) put(this.cutNote, 'calls.cut', { shown: index.calls, total: index.total });
    else putOwn(this.cutNote, '');
    const { parent, firstChild, previous, next } = index;
    const focused = this.view.contains(document.activeElement) ? document.activeElement : null;
    for (const [move, to] of [['caller', parent], ['first', firstChild], ['previous', previous], ['next', next]]) {
      this.moves.get(move).disabled = to[chosen] < 0;
    }
    // A button that can no longer move hands the focus to the tree.
    if (focused?.disabled) this.tree.focus();
    this.bringIntoSight(partBoxes(top).find((box) => box.call === chosen && !box.hidden));
  }

  // The callers named above the drawn part (its top's own callers): main
  // and the nearest ones, with null where some between are left out.
  pathCalls(top) {
    const callers = this.index.callers(top.call);
    if (callers.length <= PATH_NEAREST + 2) return callers;
    return [callers[0], null, ...callers.slice(-PATH_NEAREST)];
  }

  drawPath(callers) {
    this.path.replaceChildren();
    this.path.hidden = callers.length === 0;
    const left = callers.length > 1 && callers[1] === null
      ? this.index.level[callers[2]] - this.index.level[callers[0]] - 1 : 0;
    for (const call of callers) {
      const part = document.createElement('span');
      if (call === null) {
        put(part, 'calls.pathLeft', { calls: left });
      } else {
        part.className = 'call-name';
        part.dataset.call = String(call);
        putOwn(part, this.index.name(call));
      }
      this.path.append(part, ' › ');
    }
  }

  // A call's words: its name, with its result or its refusal ({ key,
  // params } of the catalog's), or its name alone.
  words(call) {
    const { index } = this;
    const name = index.name(call);
    if (index.refused[call]) return { key: 'tree.itemRefused', params: { call: name, free: index.free[call] } };
    if (index.result[call] === null) return name;
    return { key: 'tree.itemResult', params: { call: name, result: index.result[call] } };
  }

  // The tree a screen reader walks: the callers named above the part, each
  // holding the next, then the part's boxes as drawn, each holding the calls
  // drawn under it; a call's level, place among its caller's calls and
  // whether its calls are shown, as the whole tree has them.
  items(callers, top) {
    const { index } = this;
    const item = (call, expanded) => {
      const element = document.createElement('div');
      element.setAttribute('role', 'treeitem');
      element.id = `${ITEM_ID}${call}`;
      element.dataset.call = String(call);
      element.setAttribute('aria-level', String(index.level[call] + 1));
      const caller = index.parent[call];
      element.setAttribute('aria-setsize', String(caller < 0 ? 1 : index.childCount[caller]));
      element.setAttribute('aria-posinset', String(index.position[call] + 1));
      if (index.childCount[call] > 0) element.setAttribute('aria-expanded', String(expanded));
      element.setAttribute('aria-selected', String(call === this.chosen));
      const name = document.createElement('span');
      name.id = `${ITEM_ID}${call}-name`;
      const words = this.words(call);
      if (typeof words === 'string') {
        name.className = 'call-name';
        putOwn(name, words);
      } else {
        put(name, words.key, words.params);
      }
      element.setAttribute('aria-labelledby', name.id);
      element.append(name);
      return element;
    };
    const group = (parent) => {
      const element = document.createElement('div');
      element.setAttribute('role', 'group');
      parent.append(element);
      return element;
    };
    const drawn = (box) => {
      const element = item(box.call, box.children.length > 0);
      const calls = box.children.filter((child) => !child.hidden);
      if (calls.length > 0) group(element).append(...calls.map(drawn));
      return element;
    };
    let outer = null;
    let inner = null;
    for (const call of callers.filter((at) => at !== null)) {
      const element = item(call, true);
      if (inner) inner.append(element);
      else outer = element;
      inner = group(element);
    }
    const part = drawn(top);
    if (inner) inner.append(part);
    const first = outer ?? part;
    first.classList.add('visually-hidden');
    return [first];
  }

  // Scrolls the picture, not the page, so that the chosen call's box is in sight.
  bringIntoSight(box) {
    if (!box) return;
    this.tree.scrollLeft = box.x - this.tree.clientWidth / 2;
  }
}
