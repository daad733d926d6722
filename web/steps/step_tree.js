// The call tree at a step: the current call marked, the calls waiting on it
// marked as open, the returned ones with their results, the calls not yet
// made dimmed. A tree of up to WHOLE_TREE_CALLS calls is drawn whole once and
// only its marks change from step to step; a larger one, which would take
// longer to restyle than a step may, is drawn at each step around the
// current call: a few of its callers and the calls made below them so far.
import { CallTreeBuilder } from '../trace/trace_events.js';
import { treeSvg } from '../trace/call_tree_svg.js';
import { put, putOwn, say } from '../shared/words.js';

export const WHOLE_TREE_CALLS = 500;

const CALLERS_SHOWN = 3;   // levels above the current call
const LEVELS_BELOW = 3;    // levels below it
const WINDOW_CALLS = 150;  // calls in the part drawn

export class StepTree {
  // place: the element the picture goes in; note: where what it leaves out is said.
  constructor(place, note) {
    this.place = place;
    this.note = note;
    this.shownCall = null;
    // A picture laid out while its box had no width (the panel still hidden,
    // a phone's layout settling) is brought to its current call once it has one.
    this.resized = new ResizeObserver(() => this.bringIntoSight(this.shownCall));
    this.resized.observe(place);
  }

  // A new timeline (step_timeline.js) of program's run; again for the same
  // one in another language.
  load(timeline, program) {
    this.timeline = timeline;
    this.program = program;
    this.built = new CallTreeBuilder();
    this.nodes = this.built.nodes;  // by call number
    this.grow(timeline.events);
  }

  // The events just added to the timeline, in a run held in step mode that went on.
  grow(events) {
    this.built.add(events);
    const tree = this.built.tree();
    this.whole = tree.calls <= WHOLE_TREE_CALLS;
    this.title = say('calls.title', { program: this.program, calls: tree.total });
    if (this.whole) putOwn(this.note, '');
    else put(this.note, 'steps.treeAround', { calls: tree.total, callers: CALLERS_SHOWN });
    this.marked = new Map();
    if (this.whole) this.drawn(treeSvg(tree, this.title));
  }

  drawn(svg) {
    this.place.innerHTML = svg;
    this.boxes = [...this.place.querySelectorAll('g[data-call]')];
    this.boxOf = new Map(this.boxes.map((box) => [Number(box.dataset.call), box]));
  }

  // Marks the tree as it was at event i.
  show(i) {
    if (this.nodes.length === 0) return;
    if (this.whole) {
      this.markWhole(i);
      this.bringIntoSight(this.timeline.openCalls(i)[0]);
      return;
    }
    if (this.timeline.openCalls(i).length === 0) {
      this.drawn('');
      return;
    }
    this.drawn(treeSvg(this.around(i), this.title));
    for (const [call, state] of this.states(i)) this.boxOf.get(call)?.setAttribute('data-state', state);
    this.bringIntoSight(this.timeline.openCalls(i)[0]);
  }

  // Scrolls the picture, not the page, so that the current call's box is in sight.
  bringIntoSight(call) {
    this.shownCall = call;
    const rect = this.boxOf?.get(call)?.querySelector('rect');
    if (!rect) return;
    const x = Number(rect.getAttribute('x')) + Number(rect.getAttribute('width')) / 2;
    const y = Number(rect.getAttribute('y'));
    this.place.scrollLeft = x - this.place.clientWidth / 2;
    this.place.scrollTop = y - this.place.clientHeight / 3;
  }

  // The open calls' states at event i: the innermost 'current', the rest 'open'.
  states(i) {
    return new Map(this.timeline.openCalls(i).map((call, at) => [call, at === 0 ? 'current' : 'open']));
  }

  // Only the boxes whose state changed since the last step are touched.
  markWhole(i) {
    const made = this.timeline.callsAt[i];
    const states = this.states(i);
    for (let call = 0; call < this.boxes.length; ++call) {
      const state = states.get(call) ?? (call < made ? 'returned' : 'later');
      if (this.marked.get(call) === state) continue;
      this.marked.set(call, state);
      this.boxOf.get(call)?.setAttribute('data-state', state);
    }
  }

  // The part of the tree around the current call at event i, as callTree's
  // tree: copies of the nodes, the calls made by then only, a result only
  // where the call had returned, levels counted from the part's top.
  around(i) {
    const open = this.timeline.openCalls(i);
    const waiting = new Set(open);
    const top = this.nodes[open[Math.min(CALLERS_SHOWN, open.length - 1)]];
    const made = this.timeline.callsAt[i];
    const deepest = this.nodes[open[0]].level + LEVELS_BELOW;
    // The calls shown: the open ones from the top down, then breadth first
    // from the top, so that the calls nearest it are kept when the part is full.
    const shown = new Set(open.slice(0, open.indexOf(top.call) + 1));
    const queue = [top];
    for (let at = 0; at < queue.length && shown.size < WINDOW_CALLS; ++at) {
      if (queue[at].level >= deepest) continue;
      for (const child of queue[at].children) {
        if (child.call >= made || shown.size >= WINDOW_CALLS) break;
        shown.add(child.call);
        queue.push(child);
      }
    }
    const copy = (node) => ({ ...node, level: node.level - top.level, children: [],
      result: waiting.has(node.call) ? null : node.result });
    const root = copy(top);
    for (const pending = [[top, root]]; pending.length > 0;) {
      const [node, copied] = pending.pop();
      for (const child of node.children) {
        if (child.call >= made) break;
        if (!shown.has(child.call)) continue;
        const childCopy = copy(child);
        copied.children.push(childCopy);
        pending.push([child, childCopy]);
      }
    }
    return { root, calls: shown.size, total: shown.size, cut: false };
  }
}
