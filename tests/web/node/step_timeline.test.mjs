// The timeline read from small traces under Node: each frame's bytes with
// the values it holds across a call, the output position carried to later
// events, a record cut short still stepped as far as it goes, a refusal; and
// a timeline grown piece by piece, as step mode grows it at each stop, the
// same as one built at once, with the listing's calls and the call tree.
//   node --test tests/web/node/step_timeline.test.mjs
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { test } from 'node:test';

import { CallTreeBuilder, callTree, parseTrace } from '../../../web/trace/trace_events.js';
import { StepTimeline } from '../../../web/steps/step_timeline.js';
import { StepLines } from '../../../web/steps/step_lines.js';
import { LISTINGS } from '../../../web/steps/listings.js';

const ROOT = path.resolve(import.meta.dirname, '../../..');
const eventsOf = (lines) => parseTrace(`${lines.map((l) => l.join('\t')).join('\n')}\n`);
const timelineOf = (lines) => new StepTimeline(eventsOf(lines));

const CUT_LINES = [
  ['call', 0, 'main', '', 2, 0, 16382],
  ['output', 10],
  ['call', 1, 'f', 3, 6, 0, 16376],
  ['hold', 1, 4, 16372],
  ['call', 2, 'f', 2, 6, 0, 16366],
  ['cut', 3],
  ['end', 0, 40, 7],
];
const CUT = timelineOf(CUT_LINES);

const REFUSED_PAST_CUT = [
  ['call', 0, 'main', '', 2, 0, 16382],
  ['call', 1, 'f', 3, 6, 0, 16376],
  ['cut', 2],
  ['refuse', 9, 'f', 4, 6, 200, 600],
  ['end', 202, 20, 9],
];

test('each frame takes its call bytes, locals and held bytes; the free bytes are below it', () => {
  assert.deepEqual(CUT.stackAt(4), {
    depth: 3,
    frames: [
      { routine: 'f', args: '2', level: 2, bytes: 6, free: 16366 },
      { routine: 'f', args: '3', level: 1, bytes: 10, free: 16372 },
      { routine: 'main', args: '', level: 0, bytes: 2, free: 16382 },
    ],
  });
  assert.equal(CUT.stackAt(4, 1).frames.length, 1);
  assert.equal(CUT.stackAt(4, 1).depth, 3);
  assert.equal(CUT.words(3), 'f(3) holds 4 bytes across a call, 16,372 bytes free');
});

test('a record cut short is stepped as far as it goes, its output position carried on', () => {
  assert.ok(CUT.cut);
  assert.deepEqual([...CUT.outputAt], [0, 10, 10, 10, 10, 10, Infinity]);
  assert.equal(CUT.words(5), 'the record ends here, at call 3: later events were not kept');
  assert.equal(CUT.levelAt(5), 2);  // the calls it holds are still open there
  assert.deepEqual(CUT.openCalls(5), [2, 1, 0]);
  assert.equal(CUT.callEvent(3), 4);
  assert.equal(CUT.callEvent(4), -1);
});

test('the end of a cut record is one state: the calls open at the cut are over, only main is left', () => {
  const end = CUT.length - 1;
  assert.equal(CUT.levelAt(end), 0);
  assert.deepEqual(CUT.openCalls(end), [0]);
  assert.deepEqual(CUT.stackAt(end), {
    depth: 1, frames: [{ routine: 'main', args: '', level: 0, bytes: 2, free: 16382 }],
  });
  const refusedPastCut = timelineOf(REFUSED_PAST_CUT);
  assert.deepEqual(refusedPastCut.stackAt(3).frames.map((frame) => [frame.routine, frame.level]),
    [['f', 9], ['main', 0]]);
  assert.deepEqual(refusedPastCut.openCalls(4), [0]);
});

test('at a refusal the refused call is on top of the stack, and the current call', () => {
  const refused = timelineOf([
    ['call', 0, 'main', '', 2, 0, 16382],
    ['call', 1, 'f', 1, 6, 0, 16376],
    ['return', 1, 7, 16382],
    ['refuse', 1, 'g', "'abc'", 6, 16000, 16376],
    ['end', 202, 2, 1],
  ]);
  assert.equal(refused.words(2), 'f(1) returned 7');
  assert.equal(refused.words(3), "g('abc') was refused at level 1: 16,376 bytes free");
  assert.deepEqual(refused.stackAt(3).frames[0],
    { routine: 'g', args: "'abc'", level: 1, bytes: 6, free: 16376, refused: true });
  assert.equal(refused.stackAt(3).frames[1].bytes, 2);
  assert.equal(refused.refusalEvent, 3);
  assert.deepEqual(refused.openCalls(3), [2, 0]);
});

// A native traced run's events and the bytes it wrote (scripts/trace).
function traced(program, keys) {
  const folder = mkdtempSync(path.join(tmpdir(), 'timeline-'));
  const run = spawnSync(path.join(ROOT, 'scripts/trace'), [program, folder], { input: keys, maxBuffer: 1 << 26 });
  assert.equal(run.status, 0, run.stderr.toString());
  return { program, events: parseTrace(readFileSync(path.join(folder, `${program}.trace`), 'latin1')),
    output: run.stdout };
}

// Everything a timeline holds, its arrays as plain ones.
const held = (timeline) => ({
  ...Object.fromEntries(['outputAt', 'freeAt', 'frameAt', 'parentOf', 'returnOf', 'callsAt', 'stepOf', 'steps']
    .map((name) => [name, [...timeline[name]]])),
  events: timeline.events, callEvents: timeline.callEvents, refusalEvent: timeline.refusalEvent,
  cut: timeline.cut, deepest: timeline.deepest, stepCount: timeline.stepCount,
});

// A call tree as a list of its nodes, each with its children's numbers,
// compared without going as deep as the tree.
function flatTree({ root, ...counts }) {
  const nodes = [];
  for (const pending = root ? [root] : []; pending.length > 0;) {
    const { children, ...node } = pending.pop();
    nodes.push({ ...node, children: children.map(({ call }) => call) });
    pending.push(...children);
  }
  return { ...counts, nodes };
}

// The events in pieces, cut at random places (seeded, so a failure repeats):
// some pieces empty, some of one event, a call apart from its return.
function pieces(events, seed) {
  const cuts = [];
  let random = seed;
  for (let at = 0; at < events.length;) {
    random = (random * 1103515245 + 12345) % 2147483648;
    const size = random % 4 === 0 ? random % 3 : random % 40;
    cuts.push(events.slice(at, at + size));
    at += size;
  }
  return cuts;
}

test('a timeline grown piece by piece is the one built at once, its listing lines and call tree too', () => {
  const runs = [traced('fib_term', '6\n\n'), traced('count_up', '3000\n'), traced('gcd', '12\n18\n\n'),
    { program: 'fib_term', events: eventsOf(CUT_LINES), output: null },
    { program: 'fib_term', events: eventsOf(REFUSED_PAST_CUT), output: null }];
  for (const { program, events, output } of runs) {
    const whole = new StepTimeline(events);
    const wholeLines = new StepLines(LISTINGS[program], whole, output);
    const wanted = held(whole);
    const wantedTree = flatTree(callTree(events));
    for (const seed of [1, 2, 3, 4]) {
      const split = seed === 1 ? events.map((e) => [e]) : pieces(events, seed);
      const grown = new StepTimeline();
      const lines = new StepLines(LISTINGS[program], grown, output);
      const tree = new CallTreeBuilder();
      for (const piece of split) {
        grown.append(piece);
        lines.grow(output);
        tree.add(piece);
      }
      const what = `${program}, ${events.length} events in ${split.length} pieces`;
      assert.deepEqual(held(grown), wanted, what);
      assert.deepEqual(lines.children, wholeLines.children, what);
      assert.deepEqual(flatTree(tree.tree()), wantedTree, what);
    }
  }
});
