// The timeline read from small traces under Node: each frame's bytes with
// the values it holds across a call, the output position carried to later
// events, a record cut short still stepped as far as it goes, a refusal.
//   node --test tests/web/node/step_timeline.test.mjs
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { parseTrace } from '../../../web/trace/trace_events.js';
import { StepTimeline } from '../../../web/steps/step_timeline.js';

const timelineOf = (lines) => new StepTimeline(parseTrace(`${lines.map((l) => l.join('\t')).join('\n')}\n`));

const CUT = timelineOf([
  ['call', 0, 'main', '', 2, 0, 16382],
  ['output', 10],
  ['call', 1, 'f', 3, 6, 0, 16376],
  ['hold', 1, 4, 16372],
  ['call', 2, 'f', 2, 6, 0, 16366],
  ['cut', 3],
  ['end', 0, 40, 7],
]);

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
  const refusedPastCut = timelineOf([
    ['call', 0, 'main', '', 2, 0, 16382],
    ['call', 1, 'f', 3, 6, 0, 16376],
    ['cut', 2],
    ['refuse', 9, 'f', 4, 6, 200, 600],
    ['end', 202, 20, 9],
  ]);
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
