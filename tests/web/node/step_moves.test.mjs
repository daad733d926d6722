// Step into, over and out on the line steps of native traces (scripts/trace):
// a table of moves a student predicts from the listing's marked lines, every
// move of fib_term 6, fib_list 4 and count_up 3000 against a model of the
// call tree (over: the next step not inside this call; out: the return of
// the call that runs, or of one further up), and step mode's gate holding a
// running program at the same steps; holds and releases are no steps.
//   node --test tests/web/node/step_moves.test.mjs
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { test } from 'node:test';

import { parseTrace } from '../../../web/trace/trace_events.js';
import { StepTimeline } from '../../../web/steps/step_timeline.js';
import { StepLines } from '../../../web/steps/step_lines.js';
import { LISTINGS } from '../../../web/steps/listings.js';
import { STEP, StepGate } from '../../../web/run/step_gate.js';

const ROOT = path.resolve(import.meta.dirname, '../../..');
const NONE = -1;

function traced(program, keys) {
  const folder = mkdtempSync(path.join(tmpdir(), 'moves-'));
  const run = spawnSync(path.join(ROOT, 'scripts/trace'), [program, folder], { input: keys, maxBuffer: 1 << 26 });
  assert.equal(run.status, 0, run.stderr.toString());
  const text = readFileSync(path.join(folder, `${program}.trace`), 'latin1');
  const timeline = new StepTimeline(parseTrace(text));
  return { text, timeline, lines: new StepLines(LISTINGS[program], timeline, run.stdout) };
}

const RUNS = {
  fib_term: traced('fib_term', '6\n\n'),
  fib_list: traced('fib_list', '4\n\n'),
  count_up: traced('count_up', '3000\n'),
};

// The step whose words are these, the first from step from on.
const stepSaying = ({ timeline }, words, from = 0) => {
  for (let s = from; s < timeline.stepCount; ++s) if (timeline.words(timeline.steps[s]) === words) return s;
  throw new Error(`no step says ${words}`);
};

test('fib_term 6: 37 line steps for its 53 events, no hold or release among them', () => {
  const { timeline } = RUNS.fib_term;
  assert.equal(timeline.length, 53);
  assert.equal(timeline.stepCount, 37);
  for (const at of timeline.steps) assert.ok(!['hold', 'release'].includes(timeline.events[at].kind));
  // a hold is folded into the step after it: fib(4)'s first result held across its call of fib(3)
  const hold = timeline.events.findIndex((e, i) => e.kind === 'hold' && i > 6);
  assert.equal(timeline.words(timeline.steps[timeline.stepOf[hold]]), 'fib(3) called from fib(4), level 3, 16,352 bytes free');
});

// The main part's output steps: a prompt and the answer's echo at the line
// that reads that answer, one line of input after the other, and the result
// at the line that writes it; with the output unknown, at the first read.
test("a prompt and its answer are marked at the line that reads, the result at the line that writes", () => {
  const gcd = traced('gcd', '12\n18\n\n');
  const outputs = [...gcd.timeline.steps].filter((at) => gcd.timeline.events[at].kind === 'output');
  const marked = (lines) => outputs.map((at) => lines.at(at).current.line + 1);
  assert.deepEqual(marked(gcd.lines), [6, 6, 6, 6, 7, 7, 7, 7, 8, 8]);
  assert.deepEqual(marked(new StepLines(LISTINGS.gcd, gcd.timeline)), [6, 6, 6, 6, 6, 6, 6, 6, 8, 8]);
  const { timeline, lines } = RUNS.fib_term;
  const fibOutputs = [...timeline.steps].filter((at) => timeline.events[at].kind === 'output');
  assert.deepEqual(fibOutputs.map((at) => lines.at(at).current.line + 1), [7, 7, 7, 8, 8]);
});

// [move, from the step saying, to the step saying, its marked line, the lines waiting]
const MOVES = [
  ['over', 'fib(3) called from fib(4), level 3, 16,352 bytes free', 'fib(3) returned 2', 4, [4, 3, 8]],
  ['over', 'fib(4) called from fib(6), level 2, 16,362 bytes free', 'fib(4) returned 3', 4, [3, 8]],
  ['over', 'fib(2) returned 1', 'fib(3) called from fib(4), level 3, 16,352 bytes free', 2, [4, 3, 8]],
  ['over', 'fib(4) returned 3', 'fib(5) called from fib(6), level 2, 16,360 bytes free', 2, [4, 8]],
  ['into', 'fib(3) called from fib(4), level 3, 16,352 bytes free', 'fib(1) called from fib(3), level 4, 16,344 bytes free', 2, [3, 4, 3, 8]],
  ['into', 'fib(1) returned 1', 'fib(2) called from fib(3), level 4, 16,342 bytes free', 2, [4, 4, 3, 8]],
  ['out', 'fib(1) called from fib(3), level 4, 16,344 bytes free', 'fib(1) returned 1', 2, [3, 4, 3, 8]],
  ['out', 'fib(1) returned 1', 'fib(3) returned 2', 4, [4, 3, 8]],
  ['out', 'fib(6) returned 8', 'the program ended with exit code 0 after 16 calls', 8, []],
];

test('into, over and out go where the listing says', () => {
  const run = RUNS.fib_term;
  for (const [move, from, to, line, waiting] of MOVES) {
    const s = run.timeline[move](stepSaying(run, from));
    const at = run.timeline.steps[s];
    assert.equal(run.timeline.words(at), to, `${move} from ${from}`);
    const { current, waiting: waits } = run.lines.at(at);
    assert.deepEqual([current ? current.line + 1 : null, waits.map((w) => w.line + 1)], [line, waiting], `${move} to ${to}`);
  }
});

// The call a step belongs to, by its event: the called one at a call or a
// refusal, the returning one at a return, else the one that runs.
const ownerOf = (timeline, at) => {
  const kind = timeline.events[at].kind;
  if (kind === 'call' || kind === 'refuse') return at;
  if (kind === 'return') return timeline.callOfReturn(at);
  return timeline.frameAt[at];
};
const inside = (timeline, call, outer) => {
  for (let at = timeline.parentOf[call]; at !== NONE; at = timeline.parentOf[at]) if (at === outer) return true;
  return false;
};

test('every move of fib_term 6, fib_list 4 and count_up 3000 agrees with the call tree', () => {
  for (const [program, { timeline }] of Object.entries(RUNS)) {
    const last = timeline.stepCount - 1;
    const first = (s, wanted) => {
      for (let t = s + 1; t <= last; ++t) if (wanted(timeline.steps[t])) return t;
      return Math.max(last, s);
    };
    for (let s = 0; s <= last; ++s) {
      const at = timeline.steps[s];
      const owner = ownerOf(timeline, at);
      const returned = timeline.events[at].kind === 'return';
      const running = returned ? timeline.parentOf[owner] : owner;
      const ends = (t) => ['refuse', 'end'].includes(timeline.events[t].kind);
      assert.equal(timeline.into(s), Math.min(s + 1, last), `${program} into ${s}`);
      assert.equal(timeline.over(s), first(s, (t) => ends(t) || !inside(timeline, ownerOf(timeline, t), owner)),
        `${program} over ${s}`);
      const outOf = (call) => call === running || inside(timeline, running, call);
      assert.equal(timeline.out(s), first(s, (t) => ends(t)
        || (timeline.events[t].kind === 'return' && outOf(ownerOf(timeline, t)))), `${program} out ${s}`);
    }
  }
});

// Runs the trace's lines through step mode's gate, the commands in turn
// from moves; gives the steps held at (from 0).
async function heldSteps(text, moves) {
  const channel = new MessageChannel();
  const keys = { breakPending: () => false, nextMessage: () => new Promise(() => {}) };
  const gate = new StepGate({ command: STEP.into, target: 0, port: channel.port2 }, () => {}, keys);
  const held = [];
  for (const line of text.split(/(?<=\n)/)) {
    const wait = gate.event(line);
    if (wait === undefined) continue;
    held.push(gate.steps - 1);
    channel.port1.postMessage({ command: STEP[moves[held.length % moves.length]], target: 0 });
    await wait;
  }
  channel.port1.close();
  return held;
}

test("step mode's gate holds the program at the timeline's steps, by the same moves", async () => {
  for (const [program, { text, timeline }] of Object.entries(RUNS)) {
    for (const moves of [['into'], ['over', 'into', 'into'], ['out', 'into', 'over', 'into']]) {
      const held = await heldSteps(text, moves);
      // The gate lets the main part's own steps and the end run through; a refusal always holds.
      const kindOf = (t) => timeline.events[timeline.steps[t]].kind;
      const stops = (t) => (timeline.ownerLevel(t) >= 1 && kindOf(t) !== 'end') || kindOf(t) === 'refuse';
      const expected = [];
      let s = 0;
      while (!stops(s)) ++s;
      for (;;) {
        expected.push(s);
        const move = moves[expected.length % moves.length];
        const accepts = timeline.stopsFor(move, s);
        let t = s + 1;
        while (t < timeline.stepCount && !(accepts(t) && stops(t))) ++t;
        if (t >= timeline.stepCount) break;
        s = t;
      }
      assert.deepEqual(held, expected, `${program} by ${moves.join(', ')}`);
    }
  }
});
