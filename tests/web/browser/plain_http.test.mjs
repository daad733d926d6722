// The page served over plain http under a host name, as from a school's
// server (http://school-server/): not a secure context, so neither a service
// worker nor shared memory; the programs' key reads are suspended instead
// (run/key_messages.js). A session runs to its end with its screen, the break
// key is seen after a long computation, the stack view moves, step mode holds
// and lets go; the page says, quietly and in the reader's language, that it
// is not kept for use offline there (and says nothing of it where it is); and
// a browser that cannot suspend says what to do instead.
// Every other browser test runs so too with WEB_HOST_NAME=school-server.
//   WEB_SITE=build-web/site [BROWSER_ENGINE=firefox] node --test tests/web/browser/plain_http.test.mjs
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { engineTurnsOffSuspending, gatherErrors, siteInBrowser, skipIn,
  terminalRows } from './browser.mjs';
import { waitForEnd, waitForLastRow } from './page_waits.mjs';
import { BREAK_SESSIONS, SAMPLE_SESSIONS } from '../shared/sessions.mjs';
import { say } from '../../../web/shared/words.js';

const TIMEOUT_MS = 20_000;
const HOST_NAME = 'school-server';

const site = siteInBrowser({ hostName: HOST_NAME });
const withoutSuspending = engineTurnsOffSuspending
  ? siteInBrowser({ hostName: HOST_NAME, launchOptions: { promiseIntegration: false } })
  : null;
// The same site served with the isolating headers at localhost, kept offline.
const isolated = siteInBrowser({ hostName: null });

async function openPage(served, hash = '', options = {}) {
  const page = await served.browser.newPage(options);
  gatherErrors(page);
  await page.goto(`${served.url}${hash}`);
  return page;
}

// Each prompt answered in turn, and the final Enter once the result shows.
async function answer(page, prompts) {
  for (const [prompt, keys] of prompts) {
    await waitForLastRow(page, TIMEOUT_MS, prompt.trimEnd());
    await page.keyboard.type(keys);
    await page.keyboard.press('Enter');
  }
}

const session = (program) => SAMPLE_SESSIONS.find((s) => s.program === program);

for (const sample of [session('fib_term'), session('base_convert')]) {
  test(`${sample.name} runs to its end over plain http, its screen as expected`, async () => {
    const page = await openPage(site, `#${sample.program}`);
    assert.deepEqual(await page.evaluate(() => [isSecureContext, crossOriginIsolated,
      typeof SharedArrayBuffer, 'serviceWorker' in navigator]), [false, false, 'undefined', false]);
    const steps = sample.steps.map(({ after, keys }) => [after, keys.replace(/\r$/, '')]);
    await answer(page, steps);
    assert.equal(await waitForEnd(page), sample.end);
    const rows = await terminalRows(page);
    assert.deepEqual(rows.slice(0, sample.screen.length), sample.screen);
    assert.equal(await page.$eval('#site-note', (note) => note.hidden), true);
    assert.deepEqual(page.errors, []);
    await page.close();
  });
}

// The quiet line under the note: shown, or hidden, and whether it is read out as an alert.
const aside = (page) => page.$eval('#site-aside', (line) => ({ hidden: line.hidden,
  text: line.textContent, lang: document.documentElement.lang,
  alert: line.closest('[role="alert"], [aria-live]') !== null }));

test('over plain http the page says, quietly, in the reader\'s language, that it is not kept '
  + 'offline and how to have it so', async () => {
  for (const [locale, lang] of [['en-US', 'en'], ['hr-HR', 'hr']]) {
    const page = await openPage(site, '', { locale });
    await page.waitForSelector('#site-aside:not([hidden])', { timeout: TIMEOUT_MS });
    const line = await aside(page);
    assert.deepEqual(line, { hidden: false, text: say('note.onlyOnline', {}, lang), lang, alert: false });
    assert.match(line.text, /https.*http:\/\/localhost/);
    assert.equal(await page.$eval('#site-note', (note) => note.hidden), true);
    await page.click('#program-list button[data-program="gcd"]');
    await waitForLastRow(page, TIMEOUT_MS, 'x:');
    assert.deepEqual(page.errors, []);
    await page.close();
  }
});

test('served with the isolating headers, and so kept offline, the page says nothing of it',
  async () => {
    const page = await openPage(isolated, '#gcd');
    await waitForLastRow(page, TIMEOUT_MS, 'x:');
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null,
      { timeout: TIMEOUT_MS });
    assert.equal(await page.evaluate(() => crossOriginIsolated), true);
    assert.deepEqual(await aside(page), { hidden: true, text: '', lang: 'en', alert: false });
    assert.equal(await page.$eval('#site-note', (note) => note.hidden), true);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

test('the break key while a line is typed ends the run', async () => {
  const typing = BREAK_SESSIONS.find((s) => s.name === 'break while a line is typed');
  const page = await openPage(site, `#${typing.program}`);
  await waitForLastRow(page, TIMEOUT_MS, typing.steps[0].after.trimEnd());
  await page.keyboard.type(typing.steps[0].keys);
  await waitForLastRow(page, TIMEOUT_MS, typing.steps[1].after);
  await page.keyboard.press('Control+C');
  assert.equal(await waitForEnd(page), typing.end);
  assert.deepEqual((await terminalRows(page)).filter((row) => row !== ''), typing.screen);
  await page.close();
});

test('the break key during a long computation ends the program at its result', async () => {
  // fib_term 64 computes for a second or so without writing or reading.
  const page = await openPage(site, '#fib_term');
  await answer(page, [['...koji clan: ', '64']]);
  await page.keyboard.press('Control+C');
  assert.equal(await waitForEnd(page), 'ended by the break key, exit code 255');
  assert.deepEqual((await terminalRows(page)).slice(0, 2), ['...koji clan: 64', '8379^C']);
  await page.close();
});

test('the stack view moves while fib_term 64 computes', async () => {
  const page = await openPage(site, '#fib_term');
  await waitForLastRow(page, TIMEOUT_MS, '...koji clan:');
  await page.evaluate(() => {
    const view = document.getElementById('side-panel');
    window.seenCalls = new Set();
    new MutationObserver(() => window.seenCalls.add(view.dataset.calls))
      .observe(view, { attributes: true, attributeFilter: ['data-calls'] });
  });
  await answer(page, [['...koji clan: ', '64']]);
  const calls = 2 * 10610209857723;  // 2 F(64) - 1 calls of fib, and the main part
  await page.waitForSelector(`#side-panel[data-calls="${calls}"]`, { timeout: TIMEOUT_MS });
  const during = await page.evaluate((last) => [...window.seenCalls]
    .filter((n) => Number(n) > 0 && Number(n) < last).length, calls);
  assert.ok(during >= 2, `the view showed ${during} counts while the program computed`);
  await page.keyboard.press('Enter');
  assert.equal(await waitForEnd(page), 'ended normally');
  await page.close();
});

test('step mode holds fib_term 6 at its calls, steps, and lets it run on', async () => {
  const page = await openPage(site, '#fib_term');
  await waitForLastRow(page, TIMEOUT_MS, '...koji clan:');
  await page.click('#steps .step-start');
  // Stepping, or already at the prompt, where the panel hands the keys to the terminal.
  await page.waitForSelector('#steps[data-state="stepping"], #steps[data-state="reading"]',
    { timeout: TIMEOUT_MS });
  await answer(page, [['...koji clan: ', '6']]);
  const state = () => page.$eval('#steps', (steps) => ({ ...steps.dataset }));
  const waitHeld = (after) => page.waitForFunction((count) => {
    const steps = document.getElementById('steps');
    return steps.dataset.state === 'paused' && Number(steps.dataset.steps) > count;
  }, after, { timeout: TIMEOUT_MS });
  await waitHeld(0);
  assert.equal((await state()).words, 'fib(6) called from main, level 1, 16,370 bytes free');
  const heldSteps = Number((await state()).steps);
  await page.click('#steps .step-into');
  await waitHeld(heldSteps);
  assert.equal((await state()).words, 'fib(4) called from fib(6), level 2, 16,362 bytes free');
  await page.click('#steps .step-continue');
  await waitForLastRow(page, TIMEOUT_MS, '8');
  await page.focus('#terminal textarea');
  await page.keyboard.press('Enter');
  assert.equal(await waitForEnd(page), 'ended normally');
  await page.close();
});

test('a browser that cannot suspend a program says what the teacher can do',
  { skip: skipIn('chromium', 'its suspending cannot be turned off at launch') }, async () => {
    const page = await openPage(withoutSuspending, '#fib_term');
    await page.waitForSelector('#site-note:not([hidden])', { timeout: TIMEOUT_MS });
    const words = await page.textContent('#site-note');
    assert.match(words, /over https/);
    assert.match(words, /http:\/\/localhost/);
    assert.equal(await page.isDisabled('#program-list button[data-program="fib_term"]'), true);
    assert.equal(await page.textContent('#run-state'), 'The programs cannot run yet: see the note above.');
    assert.deepEqual(page.errors, []);
    await page.close();
  });
