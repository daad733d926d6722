// The listing's lines at a step: which line of which routine runs, and
// where each call waiting further up will go on. A listing (listings.js) is
// read once into its routines: each routine's lines from its heading to its
// closing brace, its parameters, and its call lines, each the call of a
// routine by name and the name its result is kept under (const first =
// fib(...)). A step's line follows from the timeline alone:
//   a call          the routine's first line after its heading
//   a hold          the call line the held value waits across
//   a return        with no calls made, the line that returns that result
//                   (or the first return); after calls, the last call's line
//                   when it returns, else the last return or closing brace
//   a refusal       the caller's line of the refused call
//   output          the routine's first line that writes or reads after its
//                   last call (a read writes its prompt and echoes what is
//                   typed); before its first call, of the lines that read,
//                   the one whose line of input is being typed: the cursor
//                   has gone down a line for each line read before it
//   a waiting call  the line of the call it waits for
const NONE = -1;
const WRITES = /\bwrite\(/;
const READS = /\bread(?:Number|Text)\(/;
const LINE_END = 0x0a;
const ESC = 0x1b;
const CSI = 0x5b;  // [ after ESC: a control sequence, its parameters, its final byte
const TO_PLACE = new Set([0x48, 0x66]);  // H and f: the cursor to row;column
const HEADING = /^function (\w+)\(([^)]*)\) \{$/;

// The routines of a listing's lines, in order: { name, params, heading, end,
// calls: [{ line, callee, named }] }, lines counted from 0.
export function listingRoutines(lines) {
  const routines = [];
  lines.forEach((text, line) => {
    const heading = HEADING.exec(text);
    if (heading) {
      routines.push({ name: heading[1], params: heading[2] === '' ? [] : heading[2].split(', '),
        heading: line, end: line, calls: [] });
    } else if (text === '}' && routines.length > 0) {
      routines.at(-1).end = line;
    }
  });
  const names = routines.map(({ name }) => name);
  for (const routine of routines) {
    for (let line = routine.heading + 1; line < routine.end; ++line) {
      for (const callee of names) {
        if (!new RegExp(`\\b${callee}\\(`).test(lines[line])) continue;
        const named = new RegExp(`^\\s*(?:const|let)?\\s*(\\w+) = ${callee}\\(`).exec(lines[line]);
        routine.calls.push({ line, callee, named: named?.[1] ?? null });
      }
    }
  }
  return routines;
}

// A trace's ARGS as values: split at ", " outside single quotes.
export function splitArgs(args) {
  const values = [];
  let quoted = false;
  let from = 0;
  for (let at = 0; at < args.length; ++at) {
    if (args[at] === "'") quoted = !quoted;
    if (!quoted && args.startsWith(', ', at)) {
      values.push(args.slice(from, at));
      from = at + 2;
    }
  }
  if (args !== '') values.push(args.slice(from));
  return values;
}

export class StepLines {
  // lines: the listing's; timeline: step_timeline.js's; output: the bytes
  // the run wrote, where they are known (else an output before a line that
  // writes is at the first line that reads).
  constructor(lines, timeline, output = null) {
    this.lines = lines;
    this.timeline = timeline;
    this.routines = new Map(listingRoutines(lines).map((routine) => [routine.name, routine]));
    // Each call's calls, in order, by their events.
    this.children = new Map();
    this.callsSeen = 0;
    this.grow(output);
  }

  // The calls the timeline has grown by since, and the output as it now is.
  grow(output) {
    this.output = output;
    const { callEvents, parentOf } = this.timeline;
    for (; this.callsSeen < callEvents.length; ++this.callsSeen) {
      const at = callEvents[this.callsSeen];
      const parent = parentOf[at];
      if (parent === NONE) continue;
      if (!this.children.has(parent)) this.children.set(parent, []);
      this.children.get(parent).push(at);
    }
  }

  // The calls the call at event call had made by event i.
  madeBy(call, i) {
    const all = this.children.get(call) ?? [];
    let made = 0;
    while (made < all.length && all[made] <= i) ++made;
    return all.slice(0, made);
  }

  // The call line in the routine of the call at event call where its
  // child, the call at event child, is made: the j-th call of a routine by
  // name goes to the j-th line that calls it, the last one for the rest (a loop).
  callLine(call, child, i) {
    const routine = this.routines.get(this.timeline.events[call].routine);
    const callee = this.timeline.events[child].routine;
    const lines = routine?.calls.filter((c) => c.callee === callee) ?? [];
    if (lines.length === 0) return null;
    const earlier = this.madeBy(call, i).filter((at) => at < child
      && this.timeline.events[at].routine === callee).length;
    return lines[Math.min(earlier, lines.length - 1)];
  }

  // The line at event i: { line, kind ('runs', 'returns', 'refused'), call (its event) } and
  // waiting: [{ line, call, child }] for the calls open above it, innermost first; or null
  // where the listing does not know the routine.
  at(i) {
    const timeline = this.timeline;
    const e = timeline.events[i];
    let current;
    let child;  // the call that the next one up waits for
    if (e.kind === 'refuse') {
      child = timeline.parentOf[i];
      const line = child === NONE ? null : this.callLine(child, i, i);
      current = { line: line?.line ?? null, kind: 'refused', call: i };
    } else if (e.kind === 'return') {
      child = timeline.callOfReturn(i);
      current = { line: child === NONE ? null : this.returnLine(child, i), kind: 'returns', call: child };
    } else {
      child = timeline.frameAt[i];
      current = { line: child === NONE ? null : this.runningLine(child, i), kind: 'runs', call: child };
    }
    const waiting = [];
    for (let at = child === NONE ? NONE : timeline.parentOf[child]; at !== NONE; at = timeline.parentOf[at]) {
      const line = this.callLine(at, child, i);
      if (line) waiting.push({ line: line.line, call: at, child });
      child = at;
    }
    return { current: current.line === null ? null : current, waiting };
  }

  // The line the call at event call runs at event i, an event of its own (a
  // call, a hold, a release, an output).
  runningLine(call, i) {
    const e = this.timeline.events[i];
    const routine = this.routines.get(this.timeline.events[call].routine);
    if (!routine) return null;
    if (e.kind === 'call' && i === call) return routine.heading + 1;
    const made = this.madeBy(call, i);
    if (e.kind === 'hold') {
      // the value is held across the next call, the one after those made
      const next = routine.calls[Math.min(made.length, routine.calls.length - 1)];
      return next ? next.line : routine.heading + 1;
    }
    const after = made.length === 0 ? routine.heading
      : this.callLine(call, made.at(-1), i)?.line ?? routine.heading;
    if (e.kind === 'release') return after;
    let reads = made.length === 0 ? this.rowsDown(call, i) : 0;
    for (let line = after + (made.length === 0 ? 1 : 0); line < routine.end; ++line) {
      if (WRITES.test(this.lines[line])) return line;
      if (READS.test(this.lines[line]) && reads-- === 0) return line;
    }
    return after === routine.heading ? routine.heading + 1 : after;
  }

  // The rows the cursor went down from event from on (a line end, or a
  // move to a lower row), up to the last byte of event i's output: the one
  // that ends the line being read is not counted. None where the output is
  // not known; the cursor starts at the top at event from.
  rowsDown(from, i) {
    const output = this.output;
    if (output === null) return 0;
    const to = Math.min(this.timeline.outputAt[i] - 1, output.length);
    let row = 1;
    let down = 0;
    for (let at = this.timeline.outputAt[from]; at < to; ++at) {
      if (output[at] === LINE_END) {
        ++down;
        ++row;
      } else if (output[at] === ESC && output[at + 1] === CSI) {
        let end = at + 2;
        while (end < to && (output[end] < 0x40 || output[end] > 0x7e)) ++end;
        if (end < to && TO_PLACE.has(output[end])) {
          const wanted = parseInt(String.fromCharCode(...output.subarray(at + 2, end)), 10) || 1;
          down += Math.max(wanted - row, 0);
          row = wanted;
        }
        at = end;
      }
    }
    return down;
  }

  // The line where the call at event call gives its result at its return, event i.
  returnLine(call, i) {
    const routine = this.routines.get(this.timeline.events[call].routine);
    if (!routine) return null;
    const result = this.timeline.events[i].result;
    const made = this.madeBy(call, i);
    const returns = [];
    for (let line = routine.heading + 1; line < routine.end; ++line) {
      if (/\breturn\b/.test(this.lines[line])) returns.push(line);
    }
    if (made.length === 0) {
      const said = returns.find((line) => this.lines[line].trim().endsWith(`return ${result};`));
      const plain = returns.find((line) => !routine.calls.some((c) => c.line === line));
      return said ?? plain ?? routine.end;
    }
    const last = this.callLine(call, made.at(-1), i)?.line ?? routine.heading;
    if (returns.includes(last)) return last;
    return returns.filter((line) => line > last).at(-1) ?? routine.end;
  }
}
