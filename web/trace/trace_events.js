// The stack trace of a traced program read back: its event lines (the format
// is console/trace/stack_trace.h's) as events, and the calls as a tree. Shared by
// scripts/trace (under Node) and the web page.

const FIELDS = {
  call: ['level', 'routine', 'args', 'callBytes', 'locals', 'free'],
  refuse: ['level', 'routine', 'args', 'callBytes', 'locals', 'free'],
  return: ['level', 'result', 'free'],
  hold: ['level', 'bytes', 'free'],
  release: ['level', 'bytes', 'free'],
  output: ['bytes'],
  cut: ['calls'],
  end: ['code', 'calls', 'deepest'],
};
const TEXTS = new Set(['routine', 'args', 'result']);

// One event a line: { kind, and the fields its kind has }. Lines of an
// unknown kind, and a last line cut short, are left out.
export function parseTrace(text) {
  const events = [];
  for (const line of text.split('\n')) {
    const fields = line.split('\t');
    const names = FIELDS[fields[0]];
    if (!names || fields.length !== names.length + 1) continue;
    const event = { kind: fields[0] };
    names.forEach((name, i) => {
      event[name] = TEXTS.has(name) ? fields[i + 1] : Number(fields[i + 1]);
    });
    events.push(event);
  }
  return events;
}

// The calls as a tree: the main part at its root, each call's children in the
// order they were made. A node: { routine, args, result (null while none),
// level, refused, free (the refused call's), call (its number, from 0 in the
// order made), children }. calls: the calls in the lines; perLevel: how many
// of them were made at each level, the main part's 0 first; total: all the
// run made, as its end counts them; deepest: the deepest level the run
// entered; cut: the lines stopped before the run ended, so later calls are
// missing.
export function callTree(events) {
  const tree = new CallTreeBuilder();
  tree.add(events);
  return tree.tree();
}

// The call tree built as the events come: add them in their order, and
// take tree() at any point for callTree's tree of the events so far; nodes:
// every node made, by its call number.
export class CallTreeBuilder {
  constructor() {
    this.top = { children: [] };
    this.open = [this.top];
    this.nodes = [];
    this.cut = false;
    this.perLevel = [];
    this.end = null;
  }

  add(events) {
    for (const e of events) {
      if (e.kind === 'call' || e.kind === 'refuse') {
        this.perLevel[e.level] = (this.perLevel[e.level] ?? 0) + 1;
        const node = {
          routine: e.routine, args: e.args, result: null, level: e.level,
          refused: e.kind === 'refuse', free: e.free, call: this.nodes.length, children: [],
        };
        this.open.at(-1).children.push(node);
        if (e.kind === 'call') this.open.push(node);
        this.nodes.push(node);
      } else if (e.kind === 'return' && this.open.length > 1) {
        const node = this.open.pop();
        if (e.result !== '') node.result = e.result;
      } else if (e.kind === 'cut') {
        this.cut = true;
      } else if (e.kind === 'end') {
        this.end ??= e;
      }
    }
  }

  tree() {
    const { end, perLevel } = this;
    const calls = this.nodes.length;
    return {
      root: this.top.children[0] ?? null, calls, perLevel: Array.from(perLevel, (n) => n ?? 0),
      total: end ? end.calls : calls, deepest: end ? end.deepest : Math.max(perLevel.length - 1, 0), cut: this.cut,
    };
  }
}

// The refused call's event, or null.
export function refusal(events) {
  return events.find((e) => e.kind === 'refuse') ?? null;
}
