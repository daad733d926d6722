// The page against WCAG 2.1 AA, by the accessibility checker, at its four
// screen sizes and a projector's (the terminal filling the width, the choice
// of it in view) in both colour schemes: before a run, while a program waits
// for a line, after vowel_paint's red vowels and after count_up's stack
// error. Also what a screen reader is told of the terminal, and the
// terminal's colours against its background.
//   WEB_SITE=build-web/site [BROWSER_ENGINE=firefox] node --test tests/web/browser/accessibility.test.mjs
import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from 'node:test';
import { pathToFileURL } from 'node:url';

import { siteInBrowser } from './browser.mjs';
import { PROJECTOR, SIZES, accessibilityViolations, openAtSize } from './page_sizes.mjs';
import { choose, waitForEnd, waitForRow } from './page_waits.mjs';

const site = siteInBrowser();
const STACK_ERROR = 'ended with run-time error 202 at 0000:0040';
// The checker weighs the colour of a run of several letters, not of a
// single one: the vowels at the end come out as one red run.
const PAINTED = 'Ana voli Milovana, aeiou';

async function typeLine(page, line) {
  await page.keyboard.type(line);
  await page.keyboard.press('Enter');
}

for (const scheme of ['light', 'dark']) {
  for (const size of [...SIZES, PROJECTOR]) {
    test(`no WCAG 2.1 AA failure at ${size.name}, ${scheme}`, async () => {
      const page = await openAtSize(site.browser, site.url, size, scheme);
      const check = async (when) =>
        assert.deepEqual(await accessibilityViolations(page), [], when);
      await page.waitForSelector('#steps:not([hidden])');  // loaded once the list is shown
      await check('before a run');
      await choose(page, 'vowel_paint', '...poruka:');
      await check('while vowel_paint waits');
      await typeLine(page, PAINTED);
      await waitForRow(page, PAINTED);
      await typeLine(page, '');
      assert.equal(await waitForEnd(page), 'ended normally');
      await check('after vowel_paint');
      await choose(page, 'count_up', '...do kojeg broja:');
      await typeLine(page, '3000');
      assert.equal(await waitForEnd(page), STACK_ERROR);
      await check('after the stack error');
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }
}

const told = (page) => page.$$eval('#transcript p', (entries) =>
  entries.map((entry) => entry.textContent));

// The log tells each prompt and result once (the typed answer is heard as
// it is typed, not again), a burst of many rows by its last ones, and the
// run's state tells the end.
const TRANSCRIPTS = [
  { program: 'count_up', prompt: '...do kojeg broja:', answer: '12',
    result: '1 2 3 4 5 6 7 8 9 10 11 12', end: 'ended normally', endKey: true,
    told: ['...do kojeg broja:', '1 2 3 4 5 6 7 8 9 10 11 12'] },
  { program: 'count_up', prompt: '...do kojeg broja:', answer: '3000',
    result: 'Runtime error 202', end: STACK_ERROR, lastRows: 4,
    lastTold: '38 2639 2640 2641 2642 2643 2644 Runtime error 202 at 0000:0040.' },
];

for (const c of TRANSCRIPTS) {
  test(`a screen reader is told ${c.program} ${c.answer}'s prompt, result and end`, async () => {
    const page = await openAtSize(site.browser, site.url, SIZES[0]);
    await choose(page, c.program, c.prompt);
    await page.waitForFunction((wanted) => [...document.querySelectorAll('#transcript p')]
      .some((entry) => entry.textContent === wanted), c.prompt);
    await typeLine(page, c.answer);
    await waitForRow(page, c.result);
    if (c.endKey) await typeLine(page, '');
    assert.equal(await waitForEnd(page), c.end);
    await page.waitForFunction((wanted) => document.querySelector('#transcript')
      .textContent.includes(wanted), c.result);
    const entries = await told(page);
    if (c.told) assert.deepEqual(entries, c.told);
    if (c.lastTold) {
      // However the burst came in, no entry is longer than its last rows.
      assert.equal(entries[0], c.prompt);
      for (const entry of entries) assert.ok(entry.split('\n').length <= c.lastRows, entry);
      assert.equal(entries.at(-1).split('\n').length, c.lastRows);
      assert.equal(entries.at(-1).split('\n').at(-1), c.lastTold);
    }
    assert.deepEqual(await page.$eval('#run-state', (state) =>
      [state.getAttribute('role'), state.textContent]), ['status', c.end]);
    await page.close();
  });
}

// The relative luminance of a colour #rrggbb, and the contrast of two.
function luminance(hex) {
  const channel = (at) => {
    const c = parseInt(hex.slice(at, at + 2), 16) / 255;
    return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
  };
  return 0.2126 * channel(1) + 0.7152 * channel(3) + 0.0722 * channel(5);
}
const contrast = (a, b) => {
  const [light, dark] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (light + 0.05) / (dark + 0.05);
};
const AA_TEXT = 4.5;

test('every colour a program can write stands out from the terminal\'s background', async () => {
  const file = pathToFileURL(path.join(process.env.WEB_SITE, 'terminal/terminal_palette.js'));
  const { TERMINAL_THEME: theme } = await import(file);
  const textColours = Object.entries(theme).filter(([name]) =>
    !['background', 'black', 'cursorAccent'].includes(name));
  const weak = textColours.filter(([, colour]) => contrast(colour, theme.background) < AA_TEXT)
    .map(([name, colour]) => `${name} ${colour}: ${contrast(colour, theme.background)}`);
  assert.deepEqual(weak, []);
});
