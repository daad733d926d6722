// Play under fake timers: N steps take N ticks of 1000/speed ms, play stops
// at the end (and at the start, backwards), pauses when told, and the speed
// is kept within 1 to 20 steps a second.
//   node --test tests/web/node/step_play.test.mjs
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { SPEEDS, StepPlayer, clampSpeed } from '../../../web/steps/step_play.js';

// A clock that runs only when told, and a row of steps 0..last to play over.
function playground(last, at = 0) {
  const clock = { now: 0, timers: new Map(), next: 1 };
  const timers = {
    setTimeout: (run, ms) => { clock.timers.set(clock.next, { run, at: clock.now + ms }); return clock.next++; },
    clearTimeout: (id) => clock.timers.delete(id),
  };
  const advance = (ms) => {
    const until = clock.now + ms;
    for (;;) {
      const [id, due] = [...clock.timers].sort((a, b) => a[1].at - b[1].at)[0] ?? [];
      if (id === undefined || due.at > until) break;
      clock.timers.delete(id);
      clock.now = due.at;
      due.run();
    }
    clock.now = until;
  };
  const state = { step: at, changes: [] };
  const player = new StepPlayer({
    move: (direction) => {
      state.step += direction;
      return state.step > 0 && state.step < last;
    },
    changed: (direction) => state.changes.push(direction),
    timers,
  });
  return { player, state, advance, clock };
}

test('N steps take about N/speed seconds, and play stops at the end', () => {
  for (const speed of [1, 4, 20]) {
    const { player, state, advance, clock } = playground(30);
    player.setSpeed(speed);
    player.play(1);
    advance((10 * 1000) / speed);
    assert.equal(state.step, 10, `at ${speed} steps a second`);
    advance(60_000);
    assert.equal(state.step, 30);
    assert.equal(player.playing, false);
    assert.equal(clock.timers.size, 0);
    assert.deepEqual(state.changes, [1, 0]);
  }
});

test('backwards to the first step, a pause, a change of speed while playing', () => {
  const { player, state, advance } = playground(30, 20);
  player.toggle(-1);
  advance(5 * 500);
  assert.equal(state.step, 15);
  player.toggle(-1);  // the same way again pauses
  advance(10_000);
  assert.equal(state.step, 15);
  player.play(-1);
  player.setSpeed(10);
  advance(1000);
  assert.equal(state.step, 5);
  advance(10_000);
  assert.equal(state.step, 0);
  assert.equal(player.playing, false);
});

test('the speed is a whole number of steps a second from 1 to 20, 2 at first', () => {
  assert.equal(new StepPlayer({ move: () => true }).speed, SPEEDS.first);
  assert.deepEqual([0, 1, 7.4, 20, 99, 'x'].map(clampSpeed), [2, 1, 7, 20, 20, 2]);
});
