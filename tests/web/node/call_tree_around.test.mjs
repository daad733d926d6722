// The call index agrees with the call tree read from the same trace, and the
// part of a tree drawn around a call fits the width it is given: a run of
// fib_term 25 cut at the record's end, a row of thousands of calls, a chain
// of thousands ending in a refusal.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { callTree } from '../../../web/trace/trace_events.js';
import { CallIndex } from '../../../web/trace/call_index.js';
import { partAround, partBoxes, partSvg } from '../../../web/trace/call_tree_around.js';

const fib = (n) => (n < 3 ? 1 : fib(n - 2) + fib(n - 1));

// fib_term n's events as its traced build records them (each fib(k) of k >= 3
// holds its first result while it makes the second call), main's first; with
// record, only the first record events and a cut, the end counting every call
// all the same.
function fibEvents(n, record = Infinity) {
  const events = [{ kind: 'call', level: 0, routine: 'main', args: '', free: 16382 },
    { kind: 'hold', level: 0, bytes: 4, free: 16378 }];
  let calls = 1;
  const push = (event) => { if (events.length < record) events.push(event); };
  const walk = (k, level) => {
    ++calls;
    push({ kind: 'call', level, routine: 'fib', args: String(k), free: 16382 - 8 * level });
    if (k >= 3) {
      walk(k - 2, level + 1);
      push({ kind: 'hold', level, bytes: 2, free: 16380 - 8 * level });
      walk(k - 1, level + 1);
      push({ kind: 'release', level, bytes: 2, free: 16382 - 8 * level });
    }
    push({ kind: 'return', level, result: String(fib(k)), free: 16382 - 8 * level });
  };
  walk(n, 1);
  if (events.length >= record) events.push({ kind: 'cut', calls });
  events.push({ kind: 'end', code: 0, calls, deepest: n - 1 });
  return events;
}

// main, then count_from(1) to count_from(levels - 1) each calling the next, count_from(levels) refused.
function chainEvents(levels) {
  const events = [{ kind: 'call', level: 0, routine: 'main', args: '', free: 16382 }];
  for (let level = 1; level < levels; ++level) {
    events.push({ kind: 'call', level, routine: 'count_from', args: String(level), free: 16382 - 6 * level });
  }
  events.push({ kind: 'refuse', level: levels, routine: 'count_from', args: String(levels), free: 512 });
  events.push({ kind: 'end', code: 202, calls: levels + 1, deepest: levels - 1 });
  return events;
}

// main making count calls of f, each returning at once.
function rowEvents(count) {
  const events = [{ kind: 'call', level: 0, routine: 'main', args: '', free: 16382 }];
  for (let i = 1; i <= count; ++i) {
    events.push({ kind: 'call', level: 1, routine: 'f', args: String(i), free: 16376 },
      { kind: 'return', level: 1, result: String(i), free: 16382 });
  }
  events.push({ kind: 'end', code: 0, calls: count + 1, deepest: 1 });
  return events;
}

test('the index holds every call as the call tree does: its caller, its calls in order, its result', () => {
  for (const events of [fibEvents(9), fibEvents(12, 500), chainEvents(50), rowEvents(30)]) {
    const tree = callTree(events);
    const index = new CallIndex(events);
    assert.deepEqual([index.calls, index.total, index.cut], [tree.calls, tree.total, tree.cut]);
    for (const pending = [[tree.root, -1]]; pending.length > 0;) {
      const [node, parent] = pending.pop();
      const { call } = node;
      assert.deepEqual([index.parent[call], index.level[call], index.name(call), index.result[call],
        index.refused[call] === 1, index.children(call)],
      [parent, node.level, node.args === '' ? node.routine : `${node.routine}(${node.args})`, node.result,
        node.refused, node.children.map((child) => child.call)]);
      node.children.forEach((child, i) => {
        assert.equal(index.position[child.call], i);
        assert.equal(index.previous[child.call], i === 0 ? -1 : node.children[i - 1].call);
        pending.push([child, call]);
      });
    }
  }
});

// The widths the tree has on a phone, a laptop and a projector.
const WIDTHS = [333, 720, 837];
const svgSize = (svg) => svg.match(/width="([\d.]+)" height="([\d.]+)"/).slice(1).map(Number);

test('fib_term 25 cut at the record\'s end is drawn around fib(25) within each width', () => {
  const index = new CallIndex(fibEvents(25, 200_000));
  assert.deepEqual([index.calls, index.total, index.cut], [66_677, 150_050, true]);
  const start = index.startCall();
  assert.equal(index.name(start), 'fib(25)');
  for (const width of WIDTHS) {
    const top = partAround(index, start, width);
    const names = partBoxes(top).map((box) => index.name(box.call));
    assert.deepEqual(names.slice(0, 3), ['main', 'fib(25)', 'fib(23)'], `at ${width}`);
    assert.ok(names.includes('fib(24)') && names.length < 40, `at ${width}: ${names}`);
    const [drawnWidth, height] = svgSize(partSvg(top, start, index));
    assert.ok(drawnWidth <= width && height < 500, `at ${width}: ${drawnWidth} x ${height}`);
  }
});

test('a row of thousands of calls is drawn around the chosen one, the others counted at each end', () => {
  const index = new CallIndex(rowEvents(6000));
  const chosen = 3000;  // f(3000)
  for (const width of WIDTHS) {
    const row = partAround(index, chosen, width).children;
    const at = row.findIndex((box) => box.call === chosen);
    const [before, after] = [row.slice(0, at), row.slice(at + 1)];
    const count = (boxes) => boxes.reduce((sum, box) => sum + (box.hidden ?? 1), 0);
    assert.deepEqual([count(before), count(after)], [2999, 3000], `at ${width}`);
    assert.ok(before[0].hidden && after.at(-1).hidden && row.length <= 11, `at ${width}`);
    assert.deepEqual(before[0].lines, [`${(2999 - before.length + 1).toLocaleString('en')} more`]);
    // A click on the box of the ones left out chooses the nearest of them.
    assert.equal(before[0].call, before.length > 1 ? before[1].call - 1 : chosen - 1);
  }
});

test('a refused run starts at its refused call, drawn under its caller, red', () => {
  const index = new CallIndex(chainEvents(3000));
  const start = index.startCall();
  assert.equal(index.name(start), 'count_from(3000)');
  const top = partAround(index, start, WIDTHS[0]);
  assert.deepEqual(partBoxes(top).map((box) => box.lines), [['count_from(2999)'],
    ['count_from(3000)', 'refused: 512 bytes free']]);
  assert.match(partSvg(top, start, index), /<g data-call="3000" data-chosen="true"><rect [^>]*stroke="#c0392b"/);
  assert.equal(index.callers(start).length, 3000);
});
