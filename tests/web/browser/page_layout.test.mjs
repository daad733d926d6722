// The page laid out at each of its four screen sizes, and used by keyboard
// alone, in a headless browser (browser.mjs).
//   WEB_SITE=build-web/site [BROWSER_ENGINE=firefox] node --test tests/web/browser/page_layout.test.mjs
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { siteInBrowser, tap } from './browser.mjs';
import { SIDE_BY_SIDE_WIDTH, SIZES, openAtSize } from './page_sizes.mjs';
import { choose, screenRows, waitForEnd, waitForRow } from './page_waits.mjs';

const COLUMNS = 80;
const ROWS = 25;
const COUNT_PROMPT = '...do kojeg broja:';
const FIB_PROMPT = '...koji clan:';

const site = siteInBrowser();

// Where each box is, against the screen (the viewport) and the page's width.
function boxes(page) {
  return page.evaluate(() => {
    const box = (selector) => {
      const { left, right, top, bottom } = document.querySelector(selector)
        .getBoundingClientRect();
      return { left, right, top, bottom };
    };
    return {
      screen: { width: innerWidth, height: innerHeight },
      pageWidth: document.documentElement.scrollWidth,
      terminal: box('#terminal'),
      stop: box('#stop'),
      runAgain: box('#run-again'),
      side: box('#side-panel .stack-counts'),
    };
  });
}

const inView = (box, screen) => box.left >= 0 && box.top >= 0
  && box.right <= screen.width && box.bottom <= screen.height;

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

// fib_term 12's tree of 465 calls is far wider than any screen: it scrolls in
// its own box. The Steps panel, its screen scaled as the terminal is, fits too,
// and while the program is held the stack view agrees with it.
for (const size of SIZES) {
  test(`at ${size.name} a wide call tree and the Steps panel stay within the screen's width`,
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
          stepScreen: right('#steps .step-screen'),
          stepRows: document.querySelectorAll('#steps .step-screen .xterm-rows > div').length,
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
      assert.ok(at.treeDrawn > at.treeBox, `the tree is not wider than its box ${JSON.stringify(at)}`);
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

test('on a phone the terminal is scaled down, still 80 by 25, and a tap focuses it', async () => {
  const phone = SIZES.find((size) => size.phone);
  const page = await openAtSize(site.browser, site.url, phone);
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
