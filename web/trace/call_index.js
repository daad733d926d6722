// The calls of a trace (trace_events.js's events) as an index a view moves
// through: each call's caller, first and last call made, the calls beside it
// and its place among them, in arrays by call number (from 0, main's, in the
// order the calls were made), so that a run of a hundred thousand calls is
// indexed in one pass with no object made for each call.

export class CallIndex {
  constructor(events) {
    let calls = 0;
    for (const e of events) if (e.kind === 'call' || e.kind === 'refuse') ++calls;
    this.calls = calls;
    this.parent = new Int32Array(calls).fill(-1);
    this.firstChild = new Int32Array(calls).fill(-1);
    this.lastChild = new Int32Array(calls).fill(-1);
    this.next = new Int32Array(calls).fill(-1);
    this.previous = new Int32Array(calls).fill(-1);
    this.childCount = new Int32Array(calls);
    this.position = new Int32Array(calls);  // among the calls its caller made, from 0
    this.level = new Int32Array(calls);
    this.refused = new Uint8Array(calls);
    this.free = new Float64Array(calls);  // a refused call's
    this.routine = new Array(calls);
    this.args = new Array(calls);
    this.result = new Array(calls).fill(null);
    this.cut = false;
    const open = [];  // the calls not yet returned, innermost last
    let call = 0;
    let end = null;
    for (const e of events) {
      if (e.kind === 'call' || e.kind === 'refuse') {
        const caller = open.length > 0 ? open[open.length - 1] : -1;
        this.parent[call] = caller;
        this.level[call] = e.level;
        this.routine[call] = e.routine;
        this.args[call] = e.args;
        if (caller >= 0) {
          const before = this.lastChild[caller];
          if (before < 0) this.firstChild[caller] = call;
          else {
            this.next[before] = call;
            this.previous[call] = before;
          }
          this.lastChild[caller] = call;
          this.position[call] = this.childCount[caller]++;
        }
        if (e.kind === 'refuse') {
          this.refused[call] = 1;
          this.free[call] = e.free;
        } else {
          open.push(call);
        }
        ++call;
      } else if (e.kind === 'return' && open.length > 0) {
        const returned = open.pop();
        if (e.result !== '') this.result[returned] = e.result;
      } else if (e.kind === 'cut') {
        this.cut = true;
      } else if (e.kind === 'end') {
        end = e;
      }
    }
    // All the calls the run made, as its end counts them, main's among them.
    this.total = end ? end.calls : calls;
    this.refusal = this.refused.indexOf(1);
  }

  // The call a view starts at: the refused one, or else the first call
  // main made (main where it made none), or -1 for a trace of no calls.
  startCall() {
    if (this.calls === 0) return -1;
    if (this.refusal >= 0) return this.refusal;
    return this.firstChild[0] >= 0 ? this.firstChild[0] : 0;
  }

  // The callers of call from main down, call's own caller last.
  callers(call) {
    const chain = [];
    for (let at = this.parent[call]; at >= 0; at = this.parent[at]) chain.push(at);
    return chain.reverse();
  }

  // The calls call made, up to count of them from the first.
  children(call, count = Infinity) {
    const made = [];
    for (let at = this.firstChild[call]; at >= 0 && made.length < count; at = this.next[at]) made.push(at);
    return made;
  }

  // The call as the program names it: its routine and its arguments.
  name(call) {
    return this.args[call] === '' ? this.routine[call] : `${this.routine[call]}(${this.args[call]})`;
  }
}
