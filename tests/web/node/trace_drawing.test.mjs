// The pictures drawn from a trace: the tree's calls in their order with
// their results, the refused call marked, texts escaped, chains thousands
// deep, a run too large to draw whole, and the stack plot's limits.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { callTree, parseTrace } from '../../../web/trace/trace_events.js';
import { MAX_TREE_CALLS, treeSvg } from '../../../web/trace/call_tree_svg.js';
import { stackSvg } from '../../../web/trace/stack_plot_svg.js';
import { levelRows } from '../../../web/trace/level_counts_svg.js';

const lines = (rows) => rows.map((row) => row.join('\t')).join('\n') + '\n';

// fib_term with 4, as its traced build writes it.
const FIB_FOUR = lines([
  ['call', 0, 'main', '', 2, 0, 16382], ['hold', 0, 4, 16378],
  ['call', 1, 'fib', 4, 6, 2, 16370],
  ['call', 2, 'fib', 2, 6, 2, 16362], ['return', 2, 1, 16370],
  ['hold', 1, 2, 16368],
  ['call', 2, 'fib', 3, 6, 2, 16360],
  ['call', 3, 'fib', 1, 6, 2, 16352], ['return', 3, 1, 16360],
  ['hold', 2, 2, 16358],
  ['call', 3, 'fib', 2, 6, 2, 16350], ['return', 3, 1, 16358],
  ['release', 2, 2, 16360], ['return', 2, 2, 16368],
  ['release', 1, 2, 16370], ['return', 1, 3, 16378],
  ['release', 0, 4, 16382], ['end', 0, 6, 3]]);

// A chain of calls of count_from, each taking 6 bytes, the last one refused.
function chain(levels) {
  const rows = [['call', 0, 'main', '', 2, 0, 16382]];
  for (let level = 1; level < levels; ++level) {
    rows.push(['call', level, 'count_from', level, 6, 0, 16382 - 6 * level]);
  }
  rows.push(['refuse', levels, 'count_from', levels, 6, 0, 16382 - 6 * levels]);
  rows.push(['end', 202, levels + 1, levels - 1]);
  return lines(rows);
}

const boxTexts = (svg) => [...svg.matchAll(/<text[^>]*>([^<]*)<\/text>/g)].map((m) => m[1]);

test('the tree holds each call with its argument and result, children in call order', () => {
  const tree = callTree(parseTrace(FIB_FOUR));
  assert.equal(tree.calls, 6);
  const describe = (node) => [`${node.routine}(${node.args})=${node.result}`, node.children.map(describe)];
  assert.deepEqual(describe(tree.root), ['main()=null', [['fib(4)=3', [
    ['fib(2)=1', []], ['fib(3)=2', [['fib(1)=1', []], ['fib(2)=1', []]]]]]]]);
  assert.deepEqual(boxTexts(treeSvg(tree, 'fib_term')), [
    'main', 'fib(4)', '= 3', 'fib(2)', '= 1', 'fib(3)', '= 2', 'fib(1)', '= 1', 'fib(2)', '= 1']);
});

test('the refused call is marked with the bytes that were free', () => {
  const events = parseTrace(chain(5));
  const svg = treeSvg(callTree(events), 'count_up');
  assert.match(svg, /<rect[^>]*stroke="#c0392b"[^>]*\/>\n<text[^>]*>count_from\(5\)<\/text>\n<text[^>]*>refused: 16352 bytes free</);
  assert.match(stackSvg(events, 'count_up'), />count_from\(5\) refused at level 5: 16352 bytes free</);
});

test('texts are escaped, long texts and labels cut', () => {
  const trace = lines([['call', 0, 'main', '', 2, 0, 16382],
    ['call', 1, 'has_vowel', "'<a & b>'", 8, 264, 16110], ['return', 1, 'true', 16382],
    ['call', 1, 'paint_vowels', `'${'x'.repeat(60)}', 60, 1`, 12, 256, 16114], ['return', 1, '', 16382]]);
  const texts = boxTexts(treeSvg(callTree(parseTrace(trace)), 'a <title>'));
  assert.deepEqual(texts.slice(1, 3), ["has_vowel('&lt;a &amp; b&gt;')", '= true']);
  assert.equal(texts[3], "paint_vowels('xxxxxxxxx…', 60, 1)");
});

test('a chain thousands of calls deep is drawn; of a longer one, its first calls', () => {
  const deep = treeSvg(callTree(parseTrace(chain(MAX_TREE_CALLS - 1))), 'count_up');
  assert.equal(deep.match(/<rect /g).length, MAX_TREE_CALLS + 1);  // and the background
  const long = boxTexts(treeSvg(callTree(parseTrace(chain(MAX_TREE_CALLS + 1))), 'count_up'));
  assert.equal(long[0], 'the first 5,000 of 5,002 calls are drawn: 2 more were made');
  assert.deepEqual(long.slice(-2), ['count_from(4998)', 'count_from(4999)']);
});

// main calls f(1) to f(calls) in turn, each returning at once; the lines stop
// there, but the run goes on to total calls.
function wideCut(calls, total) {
  const rows = [['call', 0, 'main', '', 2, 0, 16382]];
  for (let i = 1; i <= calls; ++i) rows.push(['call', 1, 'f', i, 6, 0, 16376], ['return', 1, i, 16382]);
  rows.push(['cut', calls + 1], ['end', 0, total, 1]);
  return lines(rows);
}

test('a run too large to draw whole: its first calls as a tree, the calls at each level', () => {
  const tree = callTree(parseTrace(wideCut(6000, 1_000_000)));
  assert.deepEqual([tree.calls, tree.total, tree.deepest, tree.perLevel], [6001, 1_000_000, 1, [1, 6000]]);
  const texts = boxTexts(treeSvg(tree, 'wide'));
  assert.deepEqual(texts.slice(0, 8), [
    'the first 5,000 of 1,000,000 calls are drawn: 995,000 more were made',
    'Calls at each level, of the first 6,001 calls, those traced; the deepest level the run entered: 1',
    'level 0', '1', 'level 1', '6,000', 'main', 'f(1)']);
  assert.deepEqual(texts.slice(-2), ['f(4999)', '= 4999']);  // the 5000th call, in order
});

test('the calls at each level are taken in bands when there are many levels', () => {
  const bands = levelRows(Array.from({ length: 100 }, (_, level) => level));
  assert.equal(bands.length, 34);  // bands of 3 levels: no more than 40 rows
  assert.deepEqual(bands[0], { label: 'levels 0 to 2', calls: 3 });
  assert.deepEqual(bands.at(-1), { label: 'level 99', calls: 99 });
});

test('the stack plot follows every event, and many of them by pixel column', () => {
  const small = stackSvg(parseTrace(FIB_FOUR), 'fib_term');
  const path = small.match(/<path d="([^"]*)"/)[1];
  assert.equal(path.match(/V/g).length, 16);  // every event but the first and the end
  const large = stackSvg(parseTrace(chain(200000)), 'count_up');
  assert.ok(large.match(/<path d="([^"]*)"/)[1].length < 40000);
});
