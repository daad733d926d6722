// The page's view of the stack in a headless browser (browser.mjs): it moves while fib_term
// 64 computes without writing (its proven subtrees take a second or so), stops on count_up
// 3000's refused call with its
// level and the bytes that were free, and after a run the call tree under the
// terminal reads as the calls were made: fib_term 6, count_down 5,
// base_convert of a short number, gcd of two numbers.
//   WEB_SITE=build-web/site [BROWSER_ENGINE=firefox] node --test tests/web/browser/stack_view.test.mjs
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { siteInBrowser, terminalRows } from './browser.mjs';
import { PROJECTOR, SIZES, openAtSize } from './page_sizes.mjs';
import { waitForLastRow } from './page_waits.mjs';

const TIMEOUT_MS = 20_000;
const FIB_LEVEL_BYTES = 8;  // fib's argument, link and result: fib(6) at level 1, 16,370 bytes free, fib(4) 16,362

const site = siteInBrowser();

async function openProgram(program) {
  const page = await site.browser.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.errors = errors;
  await page.goto(`${site.url}#${program}`);
  return page;
}


// Answers each prompt in turn, then gives the final Enter once the last row
// shows the result.
async function answer(page, steps, result) {
  for (const [prompt, value] of steps) {
    await waitForLastRow(page, TIMEOUT_MS, prompt.trimEnd());
    await page.keyboard.type(value);
    await page.keyboard.press('Enter');
  }
  if (result !== undefined) {
    await waitForLastRow(page, TIMEOUT_MS, result);
    await page.keyboard.press('Enter');
  }
  await page.waitForSelector('#run-state[data-running="false"]', { timeout: TIMEOUT_MS });
}

// The stack view's labels with the values beside them, as shown.
const countsShown = (page) => page.$$eval('#side-panel .stack-counts dt',
  (names) => names.map((name) => [name.textContent, name.nextElementSibling.textContent]));
const panel = (page) => page.$eval('#side-panel', (element) => ({ ...element.dataset }));
const treeTexts = (page) => page.$$eval('#calls svg text', (texts) => texts.map((t) => t.textContent));

test('the view moves while fib_term 64 computes, and ends on its counts', async () => {
  const page = await openProgram('fib_term');
  await waitForLastRow(page, TIMEOUT_MS, '...koji clan:');
  // Every change of the counts while the program runs, as the page shows it.
  await page.evaluate(() => {
    const view = document.getElementById('side-panel');
    window.seenCalls = [];
    new MutationObserver(() => {
      if (view.dataset.state === 'running') window.seenCalls.push(Number(view.dataset.calls));
    }).observe(view, { attributes: true, attributeFilter: ['data-calls'] });
  });
  const calls = 2 * 10610209857723;  // 2 F(64) - 1 calls of fib, and the main part
  await page.keyboard.type('64');
  await page.keyboard.press('Enter');
  await page.waitForSelector(`#side-panel[data-calls="${calls}"]`, { timeout: TIMEOUT_MS });
  const seen = [...new Set(await page.evaluate(() => window.seenCalls))];
  assert.deepEqual(seen, [...seen].sort((a, b) => a - b));
  // Two counts at least while it computed, before the last.
  const during = seen.filter((n) => n > 0 && n < calls);
  assert.ok(during.length >= 2, `the view showed only ${seen.join(', ')}`);
  const shown = await panel(page);
  assert.deepEqual([shown.state, shown.level, shown.deepest], ['running', '0', '63']);
  // Its deepest use, made between two reports, shown all the same: 63 levels of fib.
  assert.ok(Number(shown.peak) >= 63 * FIB_LEVEL_BYTES, `the deepest use shown is ${shown.peak}`);
  await page.keyboard.press('Enter');
  await page.waitForSelector('#run-state[data-running="false"]', { timeout: TIMEOUT_MS });
  // The tree is drawn around main's first call, its number among all the
  // run made; the record holds its first calls, and the view says so.
  assert.equal(await page.textContent('#calls .call-count'), 'fib(64) — call 2 of 21,220,419,715,446');
  assert.match(await page.textContent('#calls .call-cut'), /^The tree shows the first [\d,]+ calls of the 21,220,419,715,446 the run made: the record holds no more\.$/);
  const texts = await treeTexts(page);
  assert.deepEqual(texts.slice(0, 4), ['main', 'fib(64)', 'fib(62)', 'fib(60)']);
  assert.deepEqual(page.errors, []);
  await page.close();
});

// A fast run's deepest use falls between the page's reports: the trace keeps
// the fewest bytes free at every call, and the view shows that use marked on
// the magnified bar, in words and to a screen reader, during the run and after.
test('the deepest use of fib_term 25 is marked, though it falls between two reports', async () => {
  const page = await openProgram('fib_term');
  await answer(page, [['...koji clan: ', '25']], '9489');  // 75,025 in 16 bits
  const shown = await page.$eval('#side-panel', (view) => ({
    ...view.dataset,
    range: view.querySelector('.stack-zoom-range').textContent,
    words: view.querySelector('.stack-zoom-title').textContent.replace(/\s+/g, ' '),
    label: view.querySelector('.stack-zoom').getAttribute('aria-label'),
    mark: view.querySelector('.stack-zoom-peak').getBoundingClientRect().left
      - view.querySelector('.stack-zoom').getBoundingClientRect().left,
    bar: view.querySelector('.stack-zoom').getBoundingClientRect().width,
  }));
  // main's frame and the output channel it holds, then 24 levels of fib.
  const peak = Number(shown.peak);
  assert.equal(shown.deepest, '24');
  assert.ok(peak >= 24 * FIB_LEVEL_BYTES && peak < 512, `the deepest use is ${peak}`);
  assert.equal(shown.range, '256 bytes');
  assert.ok(Math.abs(shown.mark - shown.bar * peak / 256) < 4, JSON.stringify(shown));
  assert.equal(shown.words, `In use, magnified; the mark is the deepest use so far, ${peak} bytes.`);
  assert.equal(shown.label, `${16384 - Number(shown.free)} of 16,384 bytes in use. `
    + `The deepest use so far: ${peak} bytes; the deepest level entered: 24.`);
  assert.equal(shown.state, 'ended');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the view stops on count_up 3000\'s refused call and names it', async () => {
  const page = await openProgram('count_up');
  await answer(page, [['...do kojeg broja: ', '3000']]);
  const shown = await panel(page);
  // Level k is refused when 16382 - 6 k <= 516, so level 2645 with 512 bytes.
  assert.deepEqual([shown.state, shown.level, shown.deepest, shown.calls, shown.free],
    ['refused', '2645', '2644', '2646', '512']);
  assert.equal(await page.textContent('#side-panel .stack-refusal'),
    'count_from was refused at level 2645: 512 bytes free, not more than its locals and '
    + 'the 516-byte reserve.');
  assert.equal(await page.getAttribute('#side-panel .stack-bar', 'aria-label'),
    '15,872 of 16,384 bytes in use');
  // The refused level is named as one, never as a level the run entered.
  assert.deepEqual(await countsShown(page), [['Refused at level', '2,645'],
    ['Deepest level entered', '2,644'], ['Routine calls', '2,646'], ['Bytes free', '512']]);
  // The tree starts at the refused call, in the refusal's colour, under its
  // caller; the callers above are named, main and the nearest.
  assert.deepEqual(await treeTexts(page), ['count_from(2644)', 'count_from(2645)', 'refused: 512 bytes free']);
  assert.equal(await page.textContent('#calls .call-count'),
    'count_from(2645): refused, 512 bytes free — call 2,646 of 2,646');
  assert.equal(await page.getAttribute('#calls g[data-chosen] rect', 'stroke'), '#c0392b');
  assert.equal(await page.textContent('#calls .call-path'),
    'main › … 2,640 calls … › count_from(2641) › count_from(2642) › count_from(2643) › ');
  await page.focus('#calls .call-tree');
  await page.keyboard.press('ArrowUp');
  assert.equal(await page.textContent('#calls .call-count'), 'count_from(2644) — call 2,645 of 2,646');
  await page.click('#calls .call-path [data-call="0"]');
  assert.equal(await page.textContent('#calls .call-count'), 'main — call 1 of 2,646');
  assert.match((await terminalRows(page)).filter((row) => row !== '').at(-1),
    /2644 Runtime error 202 at 0000:0040\.$/);
  await page.close();
});

const fib = (n) => (n < 3 ? 1 : fib(n - 2) + fib(n - 1));
// fib(n)'s boxes in the order they are drawn: each call before the calls it
// makes, fib(n - 2) first.
const fibBoxes = (n) => [`fib(${n})`, `= ${fib(n)}`, ...(n < 3 ? [] : [...fibBoxes(n - 2), ...fibBoxes(n - 1)])];

const TREES = [
  { program: 'fib_term', steps: [['...koji clan: ', '6']], result: '8', boxes: fibBoxes(6) },
  { program: 'count_down', steps: [['...do: ', '5']], result: '54321',
    boxes: [5, 4, 3, 2, 1].map((n) => `count_down_from(${n})`) },
  { program: 'base_convert', steps: [['...broj: ', '12'], ['...baza: ', '10'], ['...u bazu: ', '2']],
    result: '1100',
    boxes: ["digits_valid('12', 10)", '= true',
      ...[2, 1, 0].map((k) => `digits_value(10, ${k}, '12')`),
      ...[12, 6, 3, 1, 0].map((n) => `write_in_base(${n}, 2)`)] },
  { program: 'gcd', steps: [['x: ', '12'], ['y: ', '-18']], result: '-6',
    boxes: ['gcd_of(12, -18)', '= -6', 'gcd_of(-18, 12)', '= -6', 'gcd_of(12, -6)', '= -6',
      'gcd_of(-6, 0)', '= -6'] },
];

// The chosen call in words, and which it is.
const chosenCall = (page) => page.$eval('#calls', (calls) => ({
  words: calls.querySelector('.call-count').textContent,
  item: calls.querySelector('.call-tree').getAttribute('aria-activedescendant'),
}));

// Walks the whole tree by the arrow keys, each call before the calls it
// made: down to the first call made, else right to the next one of the same
// caller, else up until there is one; gives the words of each call reached.
async function walkTree(page) {
  await page.focus('#calls .call-tree');
  const seen = [(await chosenCall(page)).words];
  const moved = async (key) => {
    const before = (await chosenCall(page)).item;
    await page.keyboard.press(key);
    const after = await chosenCall(page);
    return after.item === before ? null : after.words;
  };
  for (;;) {
    let reached = await moved('ArrowDown');
    while (reached === null) {
      reached = await moved('ArrowRight');
      if (reached === null && await moved('ArrowUp') === null) return seen;
    }
    seen.push(reached);
  }
}

// fib_term 6 starts at fib(6): a screen reader is given the drawn part as
// a tree, fib(6) chosen in it, under main, over the calls it made.
test('the call tree of fib_term 6 is a tree for a screen reader, its chosen call selected', async () => {
  const page = await openProgram('fib_term');
  await answer(page, [['...koji clan: ', '6']], '8');
  const items = await page.$eval('#calls .call-tree', (tree) => {
    const item = (element) => ({ name: document.getElementById(element.getAttribute('aria-labelledby')).textContent,
      ...Object.fromEntries(['level', 'posinset', 'setsize', 'expanded', 'selected']
        .map((name) => [name, element.getAttribute(`aria-${name}`)])) });
    const chosen = document.getElementById(tree.getAttribute('aria-activedescendant'));
    return { hidden: tree.querySelector('svg').getAttribute('aria-hidden'), chosen: item(chosen),
      caller: item(chosen.parentElement.closest('[role="treeitem"]')),
      calls: [...chosen.querySelectorAll(':scope > [role="group"] > [role="treeitem"]')].map(item) };
  });
  assert.equal(items.hidden, 'true');
  assert.deepEqual(items.chosen, { name: 'fib(6) = 8', level: '2', posinset: '1', setsize: '1', expanded: 'true', selected: 'true' });
  assert.deepEqual([items.caller.name, items.caller.level, items.caller.selected], ['main', '1', 'false']);
  assert.deepEqual(items.calls.map(({ name, posinset, setsize }) => [name, posinset, setsize]),
    [['fib(4) = 3', '1', '2'], ['fib(5) = 5', '2', '2']]);
  assert.equal(await page.getAttribute('#calls .call-count', 'aria-live'), 'polite');
  await page.close();
});

// Every call is reached by the moves, in the order made, each with its
// arguments, its result and its number among the run's calls.
for (const { program, steps, result, boxes } of TREES) {
  test(`the call tree of ${program} ${steps.map(([, value]) => value).join(' ')}, walked by the arrow keys`, async () => {
    const page = await openProgram(program);
    await answer(page, steps, result);
    const calls = boxes.reduce((made, box) => (box.startsWith('= ')
      ? [...made.slice(0, -1), `${made.at(-1)} ${box}`] : [...made, box]), []);
    assert.deepEqual(await walkTree(page),
      calls.map((words, i) => `${words} — call ${i + 2} of ${calls.length + 1}`));
    assert.equal((await panel(page)).state, 'ended');
    assert.deepEqual(page.errors, []);
    await page.close();
  });
}

// fib_term 25's record holds its first 66,677 calls of 150,050: the tree is
// drawn around fib(25) within its box on a phone, a laptop and a projector,
// its heading and its words not cut, and moves to the calls around.
const calls = (n) => 2 * fib(n) - 1;  // fib(n) and the calls it makes
for (const size of [SIZES.find((each) => each.phone), SIZES[0], PROJECTOR]) {
  test(`at ${size.name} fib_term 25's tree is drawn around a call, within its box`, async () => {
    const page = await openAtSize(site.browser, `${site.url}#fib_term`, size);
    await answer(page, [['...koji clan: ', '25']], '9489');
    await page.waitForSelector('#calls .call-tree svg');
    const at = await page.$eval('#calls', (view) => {
      const tree = view.querySelector('.call-tree');
      const svg = tree.querySelector('svg');
      const cut = (element) => element.scrollWidth > element.clientWidth
        || element.getBoundingClientRect().right > document.documentElement.clientWidth;
      return { svg: [Number(svg.getAttribute('width')), Number(svg.getAttribute('height'))],
        box: tree.clientWidth, scrolls: tree.scrollWidth > tree.clientWidth,
        cut: ['h2', '.call-count', '.call-cut', '.call-moves'].filter((part) => cut(view.querySelector(part))),
        // Targets for a pointer or a finger: each call's box and each button.
        small: [...view.querySelectorAll('g[data-call], button')].map((target) => target.getBoundingClientRect())
          .filter(({ width, height }) => width < 24 || height < 24).length };
    });
    assert.ok(at.svg[0] <= at.box && at.svg[1] < 500 && !at.scrolls, JSON.stringify(at));
    assert.deepEqual([at.cut, at.small], [[], 0]);
    assert.equal(await page.textContent('#calls .call-cut'),
      'The tree shows the first 66,677 calls of the 150,050 the run made: the record holds no more.');
    const words = async () => (await chosenCall(page)).words;
    assert.equal(await words(), 'fib(25) — call 2 of 150,050');
    await page.focus('#calls .call-tree');
    for (const [key, expected] of [['ArrowDown', 'fib(23) = 28657 — call 3 of 150,050'],
      ['ArrowLeft', 'fib(23) = 28657 — call 3 of 150,050'],  // the first call fib(25) made
      ['ArrowRight', `fib(24) — call ${(3 + calls(23)).toLocaleString('en')} of 150,050`],
      ['ArrowLeft', 'fib(23) = 28657 — call 3 of 150,050'], ['ArrowDown', 'fib(21) = 10946 — call 4 of 150,050'],
      ['ArrowUp', 'fib(23) = 28657 — call 3 of 150,050']]) {
      await page.keyboard.press(key);
      assert.equal(await words(), expected, key);
    }
    // The buttons make the same moves, and a click on a call chooses it.
    assert.equal(await page.isDisabled('#calls [data-move="previous"]'), true);
    await page.click('#calls [data-move="caller"]');
    assert.equal(await words(), 'fib(25) — call 2 of 150,050');
    await page.click('#calls [data-move="caller"]');
    assert.equal(await words(), 'main — call 1 of 150,050');
    assert.equal(await page.isDisabled('#calls [data-move="caller"]'), true);
    await page.click('#calls [data-move="first"]');
    assert.equal(await words(), 'fib(25) — call 2 of 150,050');
    assert.equal(await page.isDisabled('#calls [data-move="next"]'), true);  // main made no other
    await page.click(`#calls g[data-call="${2 + calls(23)}"]`);
    assert.match(await words(), /^fib\(24\) — call 57,316 of 150,050$/);
    assert.deepEqual(page.errors, []);
    await page.close();
  });
}

test('before a run every label of the stack view shows a value', async () => {
  const page = await openProgram('');
  assert.deepEqual(await countsShown(page), [['Level', '0'], ['Deepest level entered', '0'],
    ['Routine calls', '0'], ['Bytes free', '16,384']]);
  assert.equal(await page.getAttribute('#side-panel .stack-bar', 'aria-label'),
    '0 of 16,384 bytes in use');
  assert.equal((await panel(page)).state, 'idle');
  await page.close();
});

// The widths in pixels of the bars' used parts, and the texts of their
// scales, for a stack view of the page's own made beside the page's and shown
// these counts.
function barsFor(page, counts) {
  return page.evaluate(async (shown) => {
    const { StackView } = await import('./page/stack_view.js');
    const panel = document.createElement('div');
    panel.style.width = '300px';
    document.body.append(panel);
    const view = new StackView(panel);
    view.start('fib_term');
    for (const each of shown) view.show(each);
    const width = (name) => panel.querySelector(`.${name}`).getBoundingClientRect().width;
    return {
      used: width('stack-used'), zoomUsed: width('stack-zoom-used'), zoom: width('stack-zoom'),
      scales: [...panel.querySelectorAll('.stack-scale')].map((scale) => scale.textContent),
    };
  }, counts);
}

test('a small use of the stack is legible, the whole budget still shown', async () => {
  const page = await openProgram('');
  // fib_term at work: about 250 bytes in use, 3 px of the whole bar.
  const counts = (free) => ({ level: 30, deepest: 34, calls: 1000, free });
  const small = await barsFor(page, [counts(16384 - 250)]);
  assert.ok(small.used < 8, `${small.used} px of the whole budget`);
  assert.deepEqual(small.scales, ['016,384 bytes', '0256 bytes']);
  assert.ok(small.zoomUsed > 0.9 * small.zoom, `${small.zoomUsed} of ${small.zoom} px magnified`);
  // Back to 100 bytes after 400 at the most: the range holds the most.
  const after = await barsFor(page, [counts(16384 - 400), counts(16384 - 100)]);
  assert.deepEqual(after.scales[1], '0512 bytes');
  assert.ok(Math.abs(after.zoomUsed - after.zoom * 100 / 512) < 2, `${after.zoomUsed} px`);
  await page.close();
});
