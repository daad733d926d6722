// A run's recorded events as a timeline that can be entered at any step:
// for each event, the output written up to it, the call open at it and the
// bytes free; for each call, the call that made it and the event it returned
// at. Built in one pass over the events, and grown by the events that follow
// in a pass over those alone (a program held in step mode goes on), so that
// any step's stack, words and screen position then take time in the depth of
// the stack, not in the length of the run. Shared by the page and by
// scripts/trace's HTML file.
//
// The steps a student moves through are the timeline's line steps: every
// event but a hold or a release of stack bytes, which is folded into the
// step that follows it (the call it holds across, the return it gives back
// before). Each step is shown as its event, and belongs to the call whose
// line it marks: a call and a return to the called routine, a refusal to the
// refused call, an output to the call that writes. On those steps:
//   into   the next step, entering the calls
//   over   the next step of this call's level or above: the calls it makes
//          run through, and after its return the next line of its caller
//   out    the return of the call that runs after this step (after a return,
//          its caller's)
// and each of them at the latest at a refusal or the end.
// step_gate.js holds a running program by the same rules.
import { say } from '../shared/words.js';
import { isStepKind } from '../run/step_gate.js';

const NONE = -1;

// A call as its trace line shows it: fib(4), or the routine's name alone
// when the line gives no arguments.
export function callText(event) {
  return event.args === '' ? event.routine : `${event.routine}(${event.args})`;
}

// The timeline's arrays of one entry an event, by their types: each is kept
// in a store of room for more events than there are, grown by doubling, and
// shown as the part of it that is filled.
const PER_EVENT = {
  outputAt: Float64Array,  // terminal bytes written by this event
  freeAt: Int32Array,      // bytes free after it
  frameAt: Int32Array,     // the open call's event after it
  parentOf: Int32Array,    // a call's caller's event
  returnOf: Int32Array,    // a call's return event
  callsAt: Int32Array,     // calls made by this event, itself included
  stepOf: Int32Array,      // the line step it is folded into
  steps: Int32Array,       // of the line steps, each one's event (fewer than the events)
};
const UNSET = { parentOf: NONE, returnOf: NONE };

export class StepTimeline {
  // events: parseTrace's, in the order they happened; more are added by append.
  constructor(events = []) {
    this.events = [];
    this.callEvents = [];  // the event of each call, in order
    this.refusalEvent = NONE;
    this.cut = false;
    this.deepest = 0;      // the deepest level a call entered
    this.running = { output: 0, free: 0, open: NONE };  // as they are after the last event
    this.stepsTaken = 0;
    this.unstepped = 0;    // the first event after the last step, folded into the next one to come
    this.store = {};
    for (const [name, Type] of Object.entries(PER_EVENT)) this.store[name] = new Type(0);
    this.append(events);
  }

  // Adds the events that happened next: the timeline is then the one built
  // at once of all its events, each event read once.
  append(events) {
    const from = this.events.length;
    const count = from + events.length;
    this.makeRoom(count);
    this.showFilled(count);
    for (const e of events) this.events.push(e);
    const { outputAt, freeAt, frameAt, parentOf, returnOf, callsAt, stepOf, steps } = this.store;
    let { output, free, open } = this.running;
    for (let i = from; i < count; ++i) {
      const e = this.events[i];
      if (e.kind === 'output') output = e.bytes;
      if (e.kind === 'end') output = Infinity;  // and what the program wrote as it ended
      if (e.free !== undefined) free = e.free;
      if (e.kind === 'refuse' && this.cut) open = this.outermost(open);
      if (e.kind === 'call' || e.kind === 'refuse') {
        this.callEvents.push(i);
        parentOf[i] = open;
      }
      if (e.kind === 'call') {
        open = i;
        this.deepest = Math.max(this.deepest, e.level);
      }
      if (e.kind === 'return' && open !== NONE) {
        returnOf[open] = i;
        open = parentOf[open];
      }
      if (e.kind === 'refuse') this.refusalEvent = i;
      if (e.kind === 'cut') this.cut = true;
      // Past a cut the calls and returns are no longer recorded, so the call
      // open at the cut says nothing of the end: then only the main part runs,
      // as it does at the end of any run, and a refusal is made under it.
      if (e.kind === 'end') {
        open = this.outermost(open);
        if (open !== NONE) free = this.events[open].free;
      }
      outputAt[i] = output;
      freeAt[i] = free;
      frameAt[i] = open;
      callsAt[i] = this.callEvents.length;
      // A line step; the holds and releases before it are folded into it.
      if (isStepKind(e.kind)) {
        steps[this.stepsTaken] = i;
        stepOf.fill(this.stepsTaken, this.unstepped, i + 1);
        ++this.stepsTaken;
        this.unstepped = i + 1;
      }
    }
    this.running = { output, free, open };
    // Those after the last step are in it until a step follows them.
    stepOf.fill(Math.max(this.stepsTaken - 1, 0), this.unstepped, count);
    this.showFilled(count);
  }

  // Each array as the part of its store filled for count events.
  showFilled(count) {
    for (const name of Object.keys(PER_EVENT)) {
      this[name] = this.store[name].subarray(0, name === 'steps' ? this.stepsTaken : count);
    }
  }

  // Room in each store for count events.
  makeRoom(count) {
    for (const [name, Type] of Object.entries(PER_EVENT)) {
      const old = this.store[name];
      if (old.length >= count) continue;
      const grown = new Type(Math.max(count, 2 * old.length, 1024));
      grown.set(old);
      if (name in UNSET) grown.fill(UNSET[name], old.length);
      this.store[name] = grown;
    }
  }

  // The steps in all.
  get stepCount() {
    return this.steps.length;
  }

  // The level of the call that step s belongs to (the main part's 0).
  ownerLevel(s) {
    const e = this.events[this.steps[s]];
    if (e.kind === 'call' || e.kind === 'return' || e.kind === 'refuse') return e.level;
    return Math.max(this.levelAt(this.steps[s]), 0);
  }

  // The first step after s that wanted(t) accepts, else the last step.
  nextStep(s, wanted) {
    for (let t = s + 1; t < this.steps.length; ++t) if (wanted(t)) return t;
    return Math.max(this.steps.length - 1, s);
  }

  // Which steps after s a move ('into', 'over', 'out') may stop at.
  stopsFor(move, s) {
    if (move === 'into') return () => true;
    if (move === 'over') {
      const level = this.ownerLevel(s);
      return (t) => this.ownerLevel(t) <= level || this.events[this.steps[t]].kind === 'refuse';
    }
    const running = this.levelAt(this.steps[s]);
    return (t) => {
      const e = this.events[this.steps[t]];
      return (e.kind === 'return' && e.level <= running) || e.kind === 'refuse' || e.kind === 'end';
    };
  }

  into(s) {
    return this.nextStep(s, this.stopsFor('into', s));
  }

  over(s) {
    return this.nextStep(s, this.stopsFor('over', s));
  }

  out(s) {
    return this.nextStep(s, this.stopsFor('out', s));
  }

  // The call that the call at event at was made under at level 0, or NONE.
  outermost(at) {
    while (at !== NONE && this.parentOf[at] !== NONE) at = this.parentOf[at];
    return at;
  }

  get length() {
    return this.events.length;
  }

  // The event of call number n, from 1 in the order made, or NONE.
  callEvent(n) {
    return n >= 1 && n <= this.callEvents.length ? this.callEvents[n - 1] : NONE;
  }

  // The stack at event i, innermost frame first, at most limit frames: each
  // { routine, args, level, bytes (its call bytes, locals and what it holds),
  // free (the bytes free below it), refused (the refused call, at a refusal) };
  // depth: the frames in all.
  stackAt(i, limit = Infinity) {
    const frames = [];
    let below = this.freeAt[i];
    let depth = 0;
    const refused = this.events[i];
    if (refused.kind === 'refuse') {  // its call bytes taken, its locals refused
      frames.push({ routine: refused.routine, args: refused.args, level: refused.level,
        bytes: refused.callBytes, free: refused.free, refused: true });
      below += refused.callBytes;
      ++depth;
    }
    for (let at = this.frameAt[i]; at !== NONE; at = this.parentOf[at], ++depth) {
      const e = this.events[at];
      const above = e.free + e.callBytes + e.locals;  // free before it was entered
      if (frames.length < limit) {
        frames.push({ routine: e.routine, args: e.args, level: e.level, bytes: above - below, free: below });
      }
      below = above;
    }
    return { frames, depth };
  }

  // The level that runs after event i: the refused call's own at a refusal.
  levelAt(i) {
    const e = this.events[i];
    if (e.kind === 'refuse') return e.level;
    const open = this.frameAt[i];
    return open === NONE ? NONE : this.events[open].level;
  }

  // Event i in words, for a screen reader and the step's caption: the key of
  // the page's catalogs and its places. A level is written as the trace
  // writes it, ungrouped, as a place in the stack rather than an amount.
  message(i) {
    const e = this.events[i];
    const free = this.freeAt[i];
    const open = this.frameAt[i];
    const inCall = open === NONE ? null : callText(this.events[open]);
    switch (e.kind) {
      case 'call': {
        const caller = this.parentOf[i];
        const at = { call: callText(e), level: String(e.level), free };
        if (caller === NONE) return { key: 'step.started', params: at };
        return { key: 'step.called', params: { ...at, caller: callText(this.events[caller]) } };
      }
      case 'return': {
        const call = this.callOfReturn(i);
        const done = call === NONE ? null : callText(this.events[call]);
        if (e.result === '') {
          return done === null ? { key: 'step.unknownReturned', params: { free } }
            : { key: 'step.returned', params: { call: done, free } };
        }
        return done === null ? { key: 'step.unknownReturnedValue', params: { result: e.result } }
          : { key: 'step.returnedValue', params: { call: done, result: e.result } };
      }
      case 'refuse':
        return { key: 'step.refused', params: { call: callText(e), level: String(e.level), free } };
      case 'hold':
        return inCall === null ? { key: 'step.programHolds', params: { bytes: e.bytes, free } }
          : { key: 'step.holds', params: { call: inCall, bytes: e.bytes, free } };
      case 'release':
        return inCall === null ? { key: 'step.programReleases', params: { bytes: e.bytes, free } }
          : { key: 'step.releases', params: { call: inCall, bytes: e.bytes, free } };
      case 'output':
        return inCall === null ? { key: 'step.programOutput', params: {} }
          : { key: 'step.output', params: { call: inCall } };
      case 'cut':
        return { key: 'step.cut', params: { calls: e.calls } };
      case 'end':
        return { key: 'step.end', params: { code: String(e.code), calls: e.calls } };
      default:
        return { key: 'step.other', params: { kind: e.kind } };
    }
  }

  // Event i in words, in the page's language.
  words(i) {
    const { key, params } = this.message(i);
    return say(key, params);
  }

  // The call that the return event i ends: the one open just before it.
  callOfReturn(i) {
    return i > 0 ? this.frameAt[i - 1] : NONE;
  }

  // The calls open at event i by their numbers (from 0 in the order made),
  // innermost first: at a refusal the refused call, then those waiting on it.
  openCalls(i) {
    const open = [];
    if (this.events[i].kind === 'refuse') open.push(this.callsAt[i] - 1);
    for (let at = this.frameAt[i]; at !== NONE; at = this.parentOf[at]) open.push(this.callsAt[at] - 1);
    return open;
  }
}
