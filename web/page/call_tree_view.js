// The view of the calls under the terminal: after a run, the call tree drawn
// from the program's trace (call_tree_svg.js), each call with its arguments
// and result; while a run goes on, a line that says when it will be drawn.
// A screen reader gets the drawn calls as nested lists in place of the
// picture, each call an item holding the list of the calls it made, so that
// it can walk the tree call by call.

import { fill, onLanguage, put, putOwn, say } from '../shared/words.js';

// The trace's reading and the tree's drawing are needed only once a run has
// ended: they load on the first call (the page makes it once its first
// prompt is shown, so that the prompt waits for neither).

let treeDrawing = null;
export function loadTreeDrawing() {
  treeDrawing ??= Promise.all([import('../trace/trace_events.js'), import('../trace/call_tree_svg.js')]);
  return treeDrawing;
}

const TEMPLATE = `<h2 data-words="calls.heading"></h2>
  <div class="call-tree" tabindex="0" role="group" data-words-label="calls.tree"></div>`;

export class CallTreeView {
  // panel: the place of the call tree.
  constructor(panel) {
    panel.innerHTML = TEMPLATE;
    fill(panel);
    panel.hidden = false;
    this.tree = panel.querySelector('.call-tree');
    this.runs = 0;  // the runs begun, so that a run's late drawing knows it is not the last
    this.drawnTree = null;  // the last run's, drawn again in another language
    put(this.tree, 'calls.beforeRun');
    onLanguage(() => this.draw());
  }

  // A new run of program begins.
  start(program) {
    this.program = program;
    this.runs += 1;
    this.drawnTree = null;
    put(this.tree, 'calls.duringRun');
  }

  // The run has ended: its events are being read.
  building() {
    put(this.tree, 'calls.building');
  }

  // The run has ended; events: its trace's (trace_events.js). Resolves once
  // the call tree is drawn.
  async end(events) {
    const run = this.runs;
    const [{ callTree }, { treeSvg, MAX_TREE_CALLS }] = await loadTreeDrawing();
    if (run !== this.runs) return;  // a new run has begun meanwhile
    this.drawnTree = { tree: callTree(events), treeSvg, drawn: MAX_TREE_CALLS };
    this.draw();
  }

  draw() {
    if (this.drawnTree === null) return;
    const { tree, treeSvg, drawn } = this.drawnTree;
    putOwn(this.tree, '');
    this.tree.innerHTML = treeSvg(tree, say('calls.title', { program: this.program, calls: tree.total }));
    this.tree.querySelector('svg').setAttribute('aria-hidden', 'true');
    this.tree.append(callList(tree, Math.min(tree.calls, drawn)));
  }
}

// Lists nest this deep at the most; a deeper call is an item of the deepest
// list that names its level, so that a chain of thousands of calls stays a
// list a screen reader can read.
const DEEPEST_LIST = 40;

// The first drawn calls of tree (callTree's), as nested lists, visually hidden.
function callList(tree, drawn) {
  const top = document.createElement('ul');
  top.className = 'visually-hidden';
  const total = tree.total;
  top.setAttribute('aria-label', !tree.root ? say('tree.listNone')
    : drawn === total ? say('tree.listAll', { total }) : say('tree.listFirst', { drawn, total }));
  const pending = tree.root ? [[tree.root, top, 0]] : [];
  for (let made = 0; pending.length > 0 && made < drawn; ++made) {
    const [node, list, depth] = pending.pop();
    const item = document.createElement('li');
    const call = node.args === '' ? node.routine : `${node.routine}(${node.args})`;
    const words = node.refused ? say('tree.itemRefused', { call, free: node.free })
      : node.result === null ? call : say('tree.itemResult', { call, result: String(node.result) });
    // A call alone is the program's own name for it (a test tells it by data-call).
    item.dataset.call = call;
    item.textContent = depth > DEEPEST_LIST ? say('tree.itemAtLevel', { level: node.level, item: words }) : words;
    list.append(item);
    let inner = list;
    if (node.children.length > 0 && depth < DEEPEST_LIST) {
      inner = document.createElement('ul');
      item.append(inner);
    }
    for (let i = node.children.length - 1; i >= 0; --i) pending.push([node.children[i], inner, depth + 1]);
  }
  return top;
}
