// The view of the calls under the terminal: after a run, the call tree drawn
// from the program's trace (call_tree_svg.js), each call with its arguments
// and result; while a run goes on, a line that says when it will be drawn.

// The trace's reading and the tree's drawing are needed only once a run has
// ended: they load on the first call (the page makes it once its first
// prompt is shown, so that the prompt waits for neither).
import { fill, onLanguage, put, putOwn, say } from '../shared/words.js';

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

  // The run has ended; events: its trace's (trace_events.js). Resolves once
  // the call tree is drawn.
  async end(events) {
    const run = this.runs;
    const [{ callTree }, { treeSvg }] = await loadTreeDrawing();
    if (run !== this.runs) return;  // a new run has begun meanwhile
    this.drawnTree = { tree: callTree(events), treeSvg };
    this.draw();
  }

  draw() {
    if (this.drawnTree === null) return;
    const { tree, treeSvg } = this.drawnTree;
    putOwn(this.tree, '');
    this.tree.innerHTML = treeSvg(tree, say('calls.title', { program: this.program, calls: tree.total }));
  }
}
