// The page laid out at each of its four screen sizes, and used by keyboard
// alone, in a headless browser (browser.mjs).
//   WEB_SITE=build-web/site [BROWSER_ENGINE=firefox] node --test tests/web/browser/page_layout.test.mjs
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { siteInBrowser, tap } from './browser.mjs';
import { NARROW_SIZES, PROJECTOR, SIDE_BY_SIDE_WIDTH, SIZES, boxesOf, inView, openAtSize } from './page_sizes.mjs';
import { choose, screenRows, waitForEnd, waitForRow } from './page_waits.mjs';

const COLUMNS = 80;
const ROWS = 25;
const COUNT_PROMPT = '...do kojeg broja:';
const FIB_PROMPT = '...koji clan:';

const site = siteInBrowser();

const boxes = (page) => boxesOf(page, { terminal: '#terminal', stop: '#stop',
  runAgain: '#run-again', side: '#side-panel .stack-counts' });

for (const size of SIZES) {
  test(`at ${size.name} the chosen program's terminal and controls are in view`, async () => {
    const page = await openAtSize(site.browser, site.url, size);
    // Chosen from wherever the page was scrolled: the list's last program
    // after scrolling to the page's end, then its first from the top.
    for (const [scrollTo, program] of [['end', 'threes_sum'], ['top', 'count_up']]) {
      await page.evaluate((where) => scrollTo(0, where === 'end' ? document.body.scrollHeight
        : 0), scrollTo);
      await page.click(`#program-list button[data-program="${program}"]`);
      const at = await boxes(page);
      for (const part of ['terminal', 'stop', 'runAgain']) {
        assert.ok(inView(at[part], at.screen), `${program}: ${part} out of view ${JSON.stringify(at)}`);
      }
      assert.ok(at.pageWidth <= at.screen.width, `the page is ${at.pageWidth} px wide`);
      if (size.width >= SIDE_BY_SIDE_WIDTH) {
        assert.ok(inView(at.side, at.screen), `the stack view out of view ${JSON.stringify(at)}`);
        assert.ok(at.side.left >= at.terminal.right, 'the stack view is not beside the terminal');
      }
    }
    assert.deepEqual(page.errors, []);
    await page.close();
  });
}

// Narrower than 1024 px the stack view is in view with the terminal while a
// program runs, beside it or right under its controls, and comes before the
// call tree and the Steps panel; 1280x800 zoomed (125% is wider than 1024 px)
// keeps the two beside each other.
for (const size of [...NARROW_SIZES, SIZES[0]]) {
  test(`at ${size.name} the stack view is in view with the terminal while fib_term runs`,
    async () => {
      const page = await openAtSize(site.browser, site.url, size);
      await choose(page, 'fib_term', FIB_PROMPT);
      await page.keyboard.type('6');
      await page.keyboard.press('Enter');
      await waitForRow(page, '8');
      const at = await boxesOf(page, { terminal: '#terminal', stack: '#side-panel .stack-bar',
        counts: '#side-panel .stack-counts', calls: '#calls', steps: '#steps' });
      const where = JSON.stringify(at);
      assert.equal(at.running, 'true');
      for (const part of ['terminal', 'stack', 'counts']) {
        assert.ok(inView(at[part], at.screen), `${part} out of view ${where}`);
      }
      assert.ok(at.counts.bottom <= at.calls.top && at.counts.bottom <= at.steps.top
        || at.stack.left >= at.terminal.right, `the stack view after the calls ${where}`);
      assert.deepEqual(page.errors, []);
      await page.close();
    });
}

// The terminal's own width and the height of its rows, unscaled.
const OWN_WIDTH = 730;
const OWN_ROW = 18;

// The terminal's row height and the height of a line of the stack view's
// counts, as drawn, in the root's CSS pixels; and whether the page fills the width.
const drawnSizes = (page) => page.evaluate(() => ({
  fill: document.getElementById('fill-width').checked,
  row: document.querySelector('#terminal .xterm-rows > div').getBoundingClientRect().height,
  counts: document.querySelector('#side-panel .stack-counts dt').getBoundingClientRect().height,
}));

// On a projector the terminal fills the width beside the stack view, whose
// text grows with it; the check box under the terminal, reached by
// keyboard, gives the page its cap and the terminal its own size back, and
// the choice holds on the next visit.
test(`at ${PROJECTOR.name} the terminal fills the width beside the stack view, by a choice kept`,
  async () => {
    const page = await openAtSize(site.browser, site.url, PROJECTOR);
    await choose(page, 'fib_term', FIB_PROMPT);
    const at = await boxes(page);
    const where = JSON.stringify(at);
    const filled = await drawnSizes(page);
    assert.equal(filled.fill, true);
    for (const part of ['terminal', 'stop', 'side']) {
      assert.ok(inView(at[part], at.screen), `${part} out of view ${where}`);
    }
    assert.ok(at.side.left >= at.terminal.right, `the stack view not beside the terminal ${where}`);
    assert.ok(at.pageWidth <= at.screen.width, `the page is ${at.pageWidth} px wide`);
    assert.ok(at.terminal.right - at.terminal.left >= 1.5 * OWN_WIDTH,
      `the terminal is narrow ${where}`);
    assert.ok(filled.row >= 1.5 * OWN_ROW, `rows of ${filled.row} px`);

    // Tab from the terminal: Stop, then the choice (Run again is disabled).
    await page.keyboard.press('Tab');
    await page.keyboard.press('Tab');
    assert.equal(await focused(page), 'fill-width');
    await page.keyboard.press('Space');
    const ownWidth = (limit) => page.waitForFunction((most) =>
      document.getElementById('terminal').getBoundingClientRect().width <= most, limit);
    await ownWidth(OWN_WIDTH + 1);
    const own = await drawnSizes(page);
    assert.equal(own.fill, false);
    assert.ok(Math.abs(own.row - OWN_ROW) < 0.5, `rows of ${own.row} px`);
    assert.ok(filled.counts >= 1.4 * own.counts,
      `the stack view's text ${own.counts} px, filling the width ${filled.counts} px`);

    // Kept for the next visit: the page reloaded by the browser while a
    // program waits at its prompt, once the site's worker (where the page
    // has one) answers for it; each time a new document.
    const controlled = () => !('serviceWorker' in navigator) || navigator.serviceWorker.controller !== null;
    await page.waitForFunction(controlled);
    for (const fill of [false, true]) {
      await page.evaluate(() => { window.oldDocument = true; });
      await page.reload();
      await choose(page, 'fib_term', FIB_PROMPT);
      assert.deepEqual(await page.evaluate(`[window.oldDocument, (${controlled})()]`), [undefined, true]);
      assert.equal((await drawnSizes(page)).fill, fill);
      if (!fill) {
        await ownWidth(OWN_WIDTH + 1);
        await page.click('#fill-width');
      }
    }
    assert.deepEqual(page.errors, []);
    await page.close();
  });

// A zoom of the page's own (CSS zoom on the root) narrows the page's column
// as the browser's zoom does: the layout follows it, so that the terminal's
// rows are drawn no smaller than unzoomed. On the projector, where the
// terminal fills the width either way, the wider margins of the zoomed page
// take a little of it.
const CSS_ZOOMS = [{ size: SIZES[0], least: 1 }, { size: PROJECTOR, least: 0.95 }];
for (const { size, least } of CSS_ZOOMS) {
  test(`at ${size.name} a CSS zoom of 2 draws the terminal's rows no smaller`, async () => {
    const page = await openAtSize(site.browser, site.url, size);
    await choose(page, 'fib_term', FIB_PROMPT);
    const unzoomed = await drawnSizes(page);
    await page.evaluate(() => { document.documentElement.style.zoom = '2'; });
    // Laid out again once the terminal, scaled to its new room, fits beside
    // the stack view (until then it is drawn at its old scale, zoomed).
    await page.waitForFunction(() => {
      const box = (selector) => document.querySelector(selector).getBoundingClientRect();
      return document.documentElement.scrollWidth <= innerWidth
        && box('#terminal').right <= box('#side-panel').left;
    });
    const zoomed = await drawnSizes(page);
    const at = await boxes(page);
    assert.ok(at.pageWidth <= at.screen.width, `the page is ${at.pageWidth} px wide`);
    assert.ok(at.side.left >= at.terminal.right,
      `the stack view is not beside the terminal ${JSON.stringify(at)}`);
    assert.ok(zoomed.row >= least * unzoomed.row, `rows of ${zoomed.row} px, ${unzoomed.row} unzoomed`);
    assert.deepEqual(page.errors, []);
    await page.close();
  });
}

// fib_term 12's tree of 465 calls is far wider than any screen: the part
// drawn around a call fits its box. The Steps panel, its screen in the terminal's place scaled as the
// terminal is, fits too,
// and while the program is held the stack view agrees with it.
for (const size of SIZES) {
  test(`at ${size.name} a big call tree and the Steps panel stay within the screen's width`,
    async () => {
      const page = await openAtSize(site.browser, site.url, size);
      const widths = () => page.evaluate(() => {
        const right = (selector) => document.querySelector(selector).getBoundingClientRect().right;
        const tree = document.querySelector('#calls .call-tree');
        return {
          screen: document.documentElement.clientWidth,
          page: document.documentElement.scrollWidth,
          tree: right('#calls .call-tree'),
          treeDrawn: tree.scrollWidth,
          treeBox: tree.clientWidth,
          steps: right('#steps'),
          stepScreen: right('#step-screen'),
          stepRows: document.querySelectorAll('#step-screen .xterm-rows > div').length,
          levels: [document.getElementById('side-panel').dataset.level,
            document.getElementById('steps').dataset.level],
        };
      });
      await choose(page, 'fib_term', FIB_PROMPT);
      await page.keyboard.type('12');
      await page.keyboard.press('Enter');
      await waitForRow(page, '144');
      await page.keyboard.press('Enter');
      await waitForEnd(page);
      let at = await widths();
      assert.ok(at.treeDrawn <= at.treeBox, `the tree is wider than its box ${JSON.stringify(at)}`);
      assert.ok(at.page <= at.screen && at.tree <= at.screen, JSON.stringify(at));

      await page.click('#steps .step-start');
      await waitForRow(page, FIB_PROMPT);
      await page.keyboard.type('6');
      await page.keyboard.press('Enter');
      await page.waitForFunction(() => document.getElementById('steps').dataset.state === 'paused');
      await page.click('#steps .step-into');
      await page.waitForFunction(() => document.getElementById('steps').dataset.state === 'paused');
      at = await widths();
      assert.equal(at.stepRows, ROWS);
      // The stack view beside the panel shows the level the program is held at.
      assert.deepEqual(at.levels, ['2', '2']);  // fib(4), called from fib(6)
      for (const part of ['page', 'steps', 'stepScreen']) {
        assert.ok(at[part] <= at.screen, `${part} wider than the screen ${JSON.stringify(at)}`);
      }
      assert.deepEqual(page.errors, []);
      await page.close();
    });
}

// Legible there too: rows of 12 px or more, the terminal scrolling sideways
// in its frame with the cursor in view; and the terminal stays where it is
// as the words on the program under the focus change.
test('on a phone the terminal is scaled down, still 80 by 25, and a tap focuses it', async () => {
  const phone = SIZES.find((size) => size.phone);
  const page = await openAtSize(site.browser, site.url, phone);
  const terminalTops = [];
  for (const program of ['nested_root', 'fib_term', 'threes_sum', 'vowel_paint']) {
    await page.focus(`#program-list button[data-program="${program}"]`);
    terminalTops.push(await page.$eval('#terminal', (frame) => frame.getBoundingClientRect().top
      + scrollY));
  }
  assert.equal(new Set(terminalTops).size, 1, `the terminal moves: ${terminalTops}`);
  await choose(page, 'count_up', COUNT_PROMPT);
  await page.evaluate(() => document.activeElement.blur());
  await tap(page, '#terminal');
  assert.equal(await page.evaluate(() => document.activeElement.classList
    .contains('xterm-helper-textarea')), true);
  // 1 to 30 fill the first row's 80 columns; the blank after 30 starts the next.
  await page.keyboard.type('40');
  await page.keyboard.press('Enter');
  await waitForRow(page, ' 39 40');  // the result's end, not the echo of 40
  const rows = await screenRows(page);
  assert.equal(rows.length, ROWS);
  assert.equal(rows[1].length, COLUMNS);
  assert.match(rows[1], /^1 2 3 .* 29 30$/);
  assert.match(rows[2], /^ 31 32 /);
  const width = await page.$eval('#terminal', (frame) => frame.getBoundingClientRect().right);
  assert.ok(width <= phone.width);
  const seen = await page.evaluate(() => {
    const frame = document.getElementById('terminal').getBoundingClientRect();
    const cursor = document.querySelector('#terminal .xterm-cursor, #terminal .xterm-cursor-block')
      ?.getBoundingClientRect();
    const row = document.querySelector('#terminal .xterm-rows > div').getBoundingClientRect();
    return { frame: [frame.left, frame.right], cursor: cursor && [cursor.left, cursor.right],
      rowHeight: row.height };
  });
  assert.ok(seen.rowHeight >= 12, `rows of ${seen.rowHeight} px`);
  assert.ok(seen.cursor && seen.cursor[0] >= seen.frame[0] && seen.cursor[1] <= seen.frame[1],
    `the cursor out of view ${JSON.stringify(seen)}`);
  await page.close();
});

// count_up 2000 scrolls the screen: its last column stays the program's, no
// scroll bar over it.
test('nothing covers the terminal\'s last column once its screen has scrolled', async () => {
  const page = await openAtSize(site.browser, site.url, SIZES[0]);
  await choose(page, 'count_up', COUNT_PROMPT);
  await page.keyboard.type('2000');
  await page.keyboard.press('Enter');
  await waitForRow(page, ' 1999 2000');
  const covered = await page.evaluate((columns) => {
    const rows = [...document.querySelectorAll('#terminal .xterm-rows > div')];
    return rows.slice(-4).map((row) => {
      const box = row.getBoundingClientRect();
      const x = box.left + (box.width * (columns - 0.5)) / columns;
      const at = document.elementFromPoint(x, box.top + box.height / 2);
      return at.closest('.xterm-screen') === null || at.closest('.scrollbar') !== null
        ? at.className : null;
    }).filter((name) => name !== null);
  }, COLUMNS);
  assert.deepEqual(covered, []);
  await page.close();
});

async function shiftTab(page) {
  await page.keyboard.down('Shift');
  await page.keyboard.press('Tab');
  await page.keyboard.up('Shift');
}

const focused = (page) => page.evaluate(() => {
  const at = document.activeElement;
  if (at.classList.contains('xterm-helper-textarea')) return 'terminal';
  return at.id || at.dataset.program || (at.dataset.language && `language ${at.dataset.language}`)
    || at.tagName;
});

test('by keyboard alone: the language, the list, the terminal, Stop and Run again', async () => {
  const page = await openAtSize(site.browser, site.url, SIZES[0]);
  // The language switch is one Tab stop, on the language in use; the arrow
  // keys move to the other, which is the stop from then on.
  await page.keyboard.press('Tab');
  assert.equal(await focused(page), 'language en');
  await page.keyboard.press('ArrowRight');
  assert.equal(await focused(page), 'language hr');
  // The list is one Tab stop; the arrow keys, Home and End move in it.
  await page.keyboard.press('Tab');
  assert.equal(await focused(page), 'nested_root');
  await shiftTab(page);
  assert.equal(await focused(page), 'language hr');
  await page.keyboard.press('Tab');
  assert.equal(await focused(page), 'nested_root');
  await page.keyboard.press('ArrowRight');
  await page.keyboard.press('ArrowDown');
  assert.equal(await focused(page), 'base_convert');
  await page.keyboard.press('End');
  assert.equal(await focused(page), 'threes_sum');
  await page.keyboard.press('Home');
  await page.keyboard.press('ArrowLeft');
  assert.equal(await focused(page), 'nested_root');
  for (let i = 0; i < 5; ++i) await page.keyboard.press('ArrowRight');
  assert.equal(await focused(page), 'count_up');
  await page.keyboard.press('Enter');
  await waitForRow(page, COUNT_PROMPT);
  assert.equal(await focused(page), 'terminal');

  // Tab and Shift+Tab leave the terminal and never reach the program.
  await page.keyboard.type('1');
  await page.keyboard.press('Tab');
  assert.equal(await focused(page), 'stop');
  await shiftTab(page);
  assert.equal(await focused(page), 'terminal');
  await shiftTab(page);
  assert.equal(await focused(page), 'count_up');
  await page.keyboard.press('Tab');
  await page.keyboard.type('2');
  await page.keyboard.press('Enter');
  await waitForRow(page, '1 2 3 4 5 6 7 8 9 10 11 12');
  assert.equal((await screenRows(page))[0], `${COUNT_PROMPT} 12`);

  // Stop by keyboard; the focus goes on to Run again, which starts afresh.
  await page.keyboard.press('Tab');
  await page.keyboard.press('Enter');
  assert.equal(await waitForEnd(page), 'stopped, exit code 255');
  assert.equal(await focused(page), 'run-again');
  await page.keyboard.press('Space');
  await waitForRow(page, COUNT_PROMPT);
  assert.equal(await focused(page), 'terminal');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the focus ring is not the mark of the chosen program', async () => {
  const page = await openAtSize(site.browser, site.url, SIZES[0]);
  await choose(page, 'gcd', 'x:');
  await shiftTab(page);
  await page.keyboard.press('ArrowRight');
  const look = (program) => page.$eval(`#program-list button[data-program="${program}"]`,
    (button) => {
      const style = getComputedStyle(button);
      return { outline: style.outlineStyle, background: style.backgroundColor };
    });
  const chosen = await look('gcd');
  const focusedOne = await look('threes_sum');
  assert.equal(await focused(page), 'threes_sum');
  assert.equal(chosen.outline, 'none');
  assert.notEqual(focusedOne.outline, 'none');
  assert.notEqual(focusedOne.background, chosen.background);
  await page.close();
});

test('on a phone the step tree opens with its current call in view', async () => {
  const phone = SIZES.find((size) => size.phone);
  // fib_term 10 held at step 150: a tree far wider than the phone.
  const page = await openAtSize(site.browser, `${site.url}#fib_term/step/150/10%0D`, phone);
  await page.waitForSelector('#steps[data-state="paused"]', { timeout: 20_000 });
  const { tree, current } = await page.evaluate(() => {
    const place = document.querySelector('#steps .step-tree');
    const box = (element) => {
      const { left, right, width } = element.getBoundingClientRect();
      return { left, right, width };
    };
    return { tree: { ...box(place), scrolls: place.scrollWidth > place.clientWidth },
      current: box(place.querySelector('g[data-state="current"] rect')) };
  });
  assert.ok(tree.scrolls, 'the tree is wider than its box');
  assert.ok(current.left >= tree.left && current.right <= tree.right,
    `the current call at ${current.left}-${current.right}, the box at ${tree.left}-${tree.right}`);
  await page.close();
});
