// A run's recorded events as a timeline that can be entered at any step:
// for each event, the output written up to it, the call open at it and the
// bytes free; for each call, the call that made it and the event it returned
// at. Built once in one pass over the events, so that any step's stack, words
// and screen position then take time in the depth of the stack, not in the
// length of the run. Shared by the page and by scripts/trace's HTML file.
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

export class StepTimeline {
  // events: parseTrace's, in the order they happened.
  constructor(events) {
    const count = events.length;
    this.events = events;
    this.outputAt = new Float64Array(count);  // terminal bytes written by this event
    this.freeAt = new Int32Array(count);      // bytes free after it
    this.frameAt = new Int32Array(count);     // the open call's event after it
    this.parentOf = new Int32Array(count).fill(NONE);  // a call's caller's event
    this.returnOf = new Int32Array(count).fill(NONE);  // a call's return event
    this.callsAt = new Int32Array(count);     // calls made by this event, itself included
    this.callEvents = [];                     // the event of each call, in order
    this.refusalEvent = NONE;
    this.cut = false;
    let output = 0;
    let free = 0;
    let open = NONE;
    for (let i = 0; i < count; ++i) {
      const e = events[i];
      if (e.kind === 'output') output = e.bytes;
      if (e.kind === 'end') output = Infinity;  // and what the program wrote as it ended
      if (e.free !== undefined) free = e.free;
      if (e.kind === 'refuse' && this.cut) open = this.outermost(open);
      if (e.kind === 'call' || e.kind === 'refuse') {
        this.callEvents.push(i);
        this.parentOf[i] = open;
      }
      if (e.kind === 'call') open = i;
      if (e.kind === 'return' && open !== NONE) {
        this.returnOf[open] = i;
        open = this.parentOf[open];
      }
      if (e.kind === 'refuse') this.refusalEvent = i;
      if (e.kind === 'cut') this.cut = true;
      // Past a cut the calls and returns are no longer recorded, so the call
      // open at the cut says nothing of the end: then only the main part runs,
      // as it does at the end of any run, and a refusal is made under it.
      if (e.kind === 'end') {
        open = this.outermost(open);
        if (open !== NONE) free = events[open].free;
      }
      this.outputAt[i] = output;
      this.freeAt[i] = free;
      this.frameAt[i] = open;
      this.callsAt[i] = this.callEvents.length;
    }
    // The line steps: each one's event, and each event's step (the one it is folded into).
    const steps = [];
    this.stepOf = new Int32Array(count);
    for (let i = 0; i < count; ++i) if (isStepKind(events[i].kind)) steps.push(i);
    this.steps = Int32Array.from(steps);
    for (let i = 0, s = 0; i < count; ++i) {
      while (s < steps.length - 1 && steps[s] < i) ++s;
      this.stepOf[i] = s;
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
