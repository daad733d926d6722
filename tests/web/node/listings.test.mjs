// Each program's listing (web/steps/listings.js) run as code over a table of
// inputs makes the same routine calls, in the same order, with the same
// arguments and results, as the program's own traced run on those inputs
// (scripts/trace): a listing that drifts from its program fails here.
//   node --test tests/web/node/listings.test.mjs
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { test } from 'node:test';

import { LISTINGS } from '../../../web/steps/listings.js';
import { listingRoutines } from '../../../web/steps/step_lines.js';
import { parseTrace } from '../../../web/trace/trace_events.js';

const ROOT = path.resolve(import.meta.dirname, '../../..');

const CASES = [
// Program, then for each run the lines typed, split at '|'.
  ['fib_term', ['1', '6']], ['fib_list', ['5']], ['fib_sum', ['4']],
  ['count_up', ['0', '4']], ['count_down', ['3']], ['binary_digits', ['0', '13']],
  ['read_limit', ['7']], ['gcd', ['12|18', '7|0']], ['power', ['2|5', '-3|3']],
  ['threes_sum', ['0', '10']], ['inverse_squares', ['0', '5']], ['nested_root', ['0', '4']],
  ['vowel_paint', ['Ana voli', 'x']], ['vowel_strip', ['xyz|Ana', 'ab']],
  ['base_convert', ['1A|16|2', '777|8|10', '12|2|0|1|3']],
];

// The helpers a listing is written over, with the keys it reads.
function helpers(keys) {
  const next = () => keys.shift();
  const digitValue = (ch) => (/[A-F]/.test(ch) ? ch.charCodeAt(0) - 55 : Number(ch));
  return {
    readNumber: () => Number(next()), readText: () => next(), write: () => {}, setColor: () => {},
    RED: 4, GREY: 7, div: (a, b) => Math.trunc(a / b), mod: (a, b) => a % b,
    letter: (text, k) => text[k - 1], length: (text) => text.length,
    isVowel: (ch) => 'AEIOUaeiou'.includes(ch), sqrt: Math.sqrt, digitValue,
  };
}

const shown = (value) => {
  if (value === undefined) return '';
  if (typeof value === 'string') return `'${value}'`;
  return String(value);
};
// A real result as the trace writes it, 0.750000, and as the listing gives it, 0.75, alike.
const same = (step) => step.replace(/^return (-?\d+\.\d+)$/, (all, real) => `return ${Number(real)}`)
  .replace(/^return (-?\d+\.\d{7,})$/, (all, real) => `return ${Number(Number(real).toFixed(6))}`);

// The calls and returns of the listing's run, as the trace's lines name them.
function listingRun(program, keys) {
  const lines = LISTINGS[program];
  const names = listingRoutines(lines).map(({ name }) => name).filter((name) => name !== 'main');
  const helping = helpers([...keys]);
  const steps = [];
  const wrap = (name, routine) => (...args) => {
    steps.push(`call ${name}(${args.map(shown).join(', ')})`);
    const result = routine(...args);
    steps.push(same(`return ${shown(result)}`));
    return result;
  };
  const globals = 'let N, limit, start, number, x, y, a, b, n, count, message, stripped = "", '
    + 'digits, from_base, to_base, value = 0;';
  const wrapping = names.map((name) => `${name} = wrap('${name}', ${name});`).join('\n');
  const body = `${globals}\n${lines.join('\n')}\n${wrapping}\nmain();`;
  new Function('wrap', ...Object.keys(helping), body)(wrap, ...Object.values(helping));
  return steps;
}

function nativeRun(program, keys) {
  const folder = mkdtempSync(path.join(tmpdir(), 'listing-'));
  const run = spawnSync(path.join(ROOT, 'scripts/trace'), [program, folder],
    { input: `${keys.join('\n')}\n\n`, maxBuffer: 1 << 26 });
  assert.equal(run.status, 0, run.stderr.toString());
  return parseTrace(readFileSync(path.join(folder, `${program}.trace`), 'latin1'))
    .filter((e) => (e.kind === 'call' && e.level > 0) || (e.kind === 'return' && e.level > 0))
    .map((e) => (e.kind === 'call' ? `call ${e.routine}(${e.args})` : same(`return ${e.result}`)));
}

for (const [program, inputs] of CASES) {
  test(`${program}'s listing makes the calls its traced run makes`, () => {
    for (const input of inputs) {
      const keys = input.split('|');
      assert.deepEqual(listingRun(program, keys), nativeRun(program, keys), `${program} on ${input}`);
    }
  });
}

test('every program of the page has a listing', async () => {
  const { PROGRAMS } = await import('../../../web/page/programs.js');
  assert.deepEqual(PROGRAMS.map(({ name }) => name).sort(), Object.keys(LISTINGS).sort());
});
