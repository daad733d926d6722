// The view of the calls under the terminal: after a run, the call tree drawn
// from the program's trace (call_tree_svg.js), each call with its arguments
// and result; while a run goes on, a line that says when it will be drawn.

// The trace's reading and the tree's drawing are needed only once a run has
// ended: they load on the first call (the page makes it once its first
// prompt is shown, so that the prompt waits for neither).
let treeDrawing = null;
export function loadTreeDrawing() {
  treeDrawing ??= Promise.all([import('../trace/trace_events.js'), import('../trace/call_tree_svg.js')]);
  return treeDrawing;
}

const TEMPLATE = `<h2>The calls</h2>
  <div class="call-tree" tabindex="0" role="group" aria-label="The call tree"></div>`;

export class CallTreeView {
  // panel: the place of the call tree.
  constructor(panel) {
    panel.innerHTML = TEMPLATE;
    panel.hidden = false;
    this.tree = panel.querySelector('.call-tree');
    this.runs = 0;  // the runs begun, so that a run's late drawing knows it is not the last
    this.tree.textContent = 'The calls are drawn here when a run has ended.';
  }

  // A new run of program begins.
  start(program) {
    this.program = program;
    this.runs += 1;
    this.tree.textContent = 'The calls are drawn when the run has ended.';
  }

  // The run has ended; events: its trace's (trace_events.js). Resolves once
  // the call tree is drawn.
  async end(events) {
    const run = this.runs;
    const [{ callTree }, { treeSvg }] = await loadTreeDrawing();
    if (run !== this.runs) return;  // a new run has begun meanwhile
    const tree = callTree(events);
    this.tree.innerHTML = treeSvg(tree, `${this.program}: ${tree.total} calls`);
  }
}
