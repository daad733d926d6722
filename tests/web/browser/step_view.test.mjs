// The steps of a run in a headless browser (browser.mjs): fib_term 6 held at
// each call and return in step mode, into 15 calls and out again; the screen
// at a step of count_up 20 against the native program's transcript cut at the
// same call; back and forward through every step agree; count_up 3000's
// refusal; a link to a step run again on another page; the break key and Stop
// while held; the panel loaded only once the first prompt is shown;
// scripts/trace's HTML file, opened from the file system, in either language.
//   WEB_SITE=build-web/site [BROWSER_ENGINE=firefox] node --test tests/web/browser/step_view.test.mjs
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { pathToFileURL } from 'node:url';

import { gatherErrors, siteInBrowser } from './browser.mjs';
import { screenRows, typeLine, waitForLastRow } from './page_waits.mjs';
import { PROJECTOR, SIZES, accessibilityViolations, boxesOf, inView, openAtSize } from './page_sizes.mjs';
import { parseTrace } from '../../../web/trace/trace_events.js';

const TIMEOUT_MS = 20_000;
const ROOT = path.resolve(import.meta.dirname, '../../..');

const site = siteInBrowser();

async function openPage(hash) {
  const page = await site.browser.newPage();
  gatherErrors(page);
  await page.goto(`${site.url}${hash}`);
  return page;
}

const panel = (page) => page.$eval('#steps', (element) => ({ ...element.dataset }));


const waitState = (page, state) => page.waitForFunction(
  (wanted) => document.getElementById('steps').dataset.state === wanted, state, { timeout: TIMEOUT_MS });

// Waits until the step screen shows step n's bytes; gives what the step shows.
async function shown(page, n) {
  await page.waitForFunction((step) => {
    const steps = document.getElementById('steps');
    const screen = steps.querySelector('.step-screen-text');
    return steps.dataset.step === String(step) && screen.dataset.shownBytes !== undefined
      && steps.dataset.shownFor === screen.dataset.shownBytes;
  }, n, { timeout: TIMEOUT_MS });
  return page.$eval('#steps', (steps) => ({
    ...steps.dataset,
    screen: steps.querySelector('.step-screen-text').textContent.split('\n').filter((row) => row !== ''),
    stack: [...steps.querySelectorAll('.step-stack li')].map((item) => item.textContent),
  }));
}

// A finished run of program on the lines typed, the last after its result.
async function finishedRun(program, prompt, lines, result) {
  const page = await openPage(`#${program}`);
  await waitForLastRow(page, TIMEOUT_MS, prompt);
  await typeLine(page, lines[0]);
  await waitForLastRow(page, TIMEOUT_MS, result);
  await typeLine(page, '');
  await waitState(page, 'ended');
  return page;
}

// The native traced program's transcript and trace, by scripts/trace.
function nativeRun(program, keys) {
  const folder = mkdtempSync(path.join(tmpdir(), 'steps-'));
  const run = spawnSync(path.join(ROOT, 'scripts/trace'), [program, folder],
    { input: keys, maxBuffer: 1 << 26 });
  assert.equal(run.status, 0, run.stderr.toString());
  return {
    folder,
    transcript: run.stdout.toString('latin1'),
    events: parseTrace(readFileSync(path.join(folder, `${program}.trace`), 'latin1')),
  };
}

// fib_term 6: where step mode holds it, Into by Into, then Out by Out.
const INTO = [
  'fib(6) called from main, level 1, 16,370 bytes free',
  'fib(4) called from fib(6), level 2, 16,362 bytes free',
  'fib(2) called from fib(4), level 3, 16,354 bytes free',
  'fib(2) returned 1',
  'fib(3) called from fib(4), level 3, 16,352 bytes free',
  'fib(1) called from fib(3), level 4, 16,344 bytes free',
  'fib(1) returned 1',
  'fib(2) called from fib(3), level 4, 16,342 bytes free',
  'fib(2) returned 1',
  'fib(3) returned 2',
  'fib(4) returned 3',
  'fib(5) called from fib(6), level 2, 16,360 bytes free',
  'fib(3) called from fib(5), level 3, 16,352 bytes free',
  'fib(1) called from fib(3), level 4, 16,344 bytes free',
  'fib(1) returned 1',
  'fib(2) called from fib(3), level 4, 16,342 bytes free',
  'fib(2) returned 1',
  'fib(3) returned 2',
  'fib(4) called from fib(5), level 3, 16,350 bytes free',
  'fib(2) called from fib(4), level 4, 16,342 bytes free',
  'fib(2) returned 1',
  'fib(3) called from fib(4), level 4, 16,340 bytes free',
  'fib(1) called from fib(3), level 5, 16,332 bytes free',
  'fib(1) returned 1',
  'fib(2) called from fib(3), level 5, 16,330 bytes free',  // the 15th call
];
const OUT = ['fib(2) returned 1', 'fib(3) returned 2', 'fib(4) returned 3', 'fib(5) returned 5',
  'fib(6) returned 8'];

async function heldFibTerm() {
  const page = await openPage('#fib_term');
  await waitForLastRow(page, TIMEOUT_MS, '...koji clan:');
  await page.click('#steps .step-start');
  await waitForLastRow(page, TIMEOUT_MS, '...koji clan:');
  await typeLine(page, '6');
  await waitState(page, 'paused');
  return page;
}

// Presses a step mode key in the panel and waits for where the program is held next.
async function stepBy(page, key) {
  const before = Number((await panel(page)).steps);
  await page.focus('#steps .step-into');  // the control keeps the focus from step to step
  await page.keyboard.press(key);
  await page.waitForFunction((count) => {
    const steps = document.getElementById('steps');
    return steps.dataset.state !== 'stepping' && Number(steps.dataset.steps) > count;
  }, before, { timeout: TIMEOUT_MS });
  return panel(page);
}

test('fib_term 6 is held at each call and return, into 15 calls and out again', async () => {
  const page = await heldFibTerm();
  assert.equal((await panel(page)).words, INTO[0]);
  const marks = await page.$$eval('#steps .step-tree g[data-call]', (boxes) => boxes.map((box) =>
    `${box.querySelector('text').textContent} ${box.dataset.state}`));
  assert.deepEqual(marks, ['main open', 'fib(6) current']);  // the calls made so far
  // Held at fib(6): nothing of the result is written yet.
  await page.waitForFunction(() => document.querySelector('#terminal .xterm-rows').textContent.includes('6'));
  assert.ok(!(await page.$eval('#terminal .xterm-rows > div:nth-child(2)', (row) => row.textContent)).includes('8'));
  // Each step's line of the listing: a call and a return of the base case at
  // the base case's test, a return after calls at the line of the second.
  for (const words of INTO.slice(1)) {
    const step = await stepBy(page, 'i');
    assert.equal(step.words, words);
    assert.equal(step.line, words.endsWith('returned 1') || words.includes('called') ? '2' : '4', words);
  }
  assert.equal((await panel(page)).waiting, '4 4 4 4 8');  // each caller at its second call, main at its write
  assert.equal(await page.textContent('#steps .step-line-words'),
    'fib(2) runs line 2. fib(3), line 4: waits for fib(2).');
  const deepest = await shown(page, Number((await panel(page)).step));
  assert.deepEqual(deepest.stack.slice(0, 3), ['fib(2) at level 5: n = 2. 8 bytes here, 16,330 bytes free.',
    'fib(3) at level 4: n = 3, first = 1. 10 bytes here, 16,338 bytes free.',
    'fib(4) at level 3: n = 4, first = 1. 10 bytes here, 16,348 bytes free.']);
  for (const words of OUT) assert.equal((await stepBy(page, 'u')).words, words);
  // Out of the last routine: the program runs to its end.
  await page.focus('#steps .step-back');
  await page.keyboard.press('u');
  await waitForLastRow(page, TIMEOUT_MS, '8');
  await typeLine(page, '');
  await waitState(page, 'ended');
  assert.equal((await panel(page)).words, 'the program ended with exit code 0 after 16 calls');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('in step mode a value a step changed is marked at that step, held as the program is', async () => {
  const page = await heldFibTerm();
  let step = await panel(page);
  // A return of the base case: its caller's first result is there from this step.
  while (!step.words.endsWith('returned 1')) step = await stepBy(page, 'i');
  const marked = await page.$$eval('#steps .step-stack [data-changed="true"]', (items) =>
    items.map((item) => item.textContent));
  assert.ok(marked.some((text) => text.includes('first = 1')), JSON.stringify(marked));
  await page.close();
});

test('Step over runs the calls below through, to the next line of this call', async () => {
  const page = await heldFibTerm();
  await stepBy(page, 'i');  // fib(4), called from fib(6)
  const over = [];
  for (let i = 0; i < 3; ++i) {
    const step = await stepBy(page, 'o');
    over.push(`${step.words} at ${step.line}`);
  }
  assert.deepEqual(over, ['fib(4) returned 3 at 4', 'fib(5) called from fib(6), level 2, 16,360 bytes free at 2',
    'fib(5) returned 5 at 4']);
  await page.close();
});

for (const [how, act, words] of [
  ['the break key', (page) => page.keyboard.press('Control+C'), 'ended by the break key, exit code 255'],
  ['Stop', (page) => page.click('#stop'), 'stopped, exit code 255'],
]) {
  test(`${how} ends a program held in step mode`, async () => {
    const page = await heldFibTerm();
    await page.focus('#terminal textarea');
    await act(page);
    await page.waitForFunction((wanted) => document.getElementById('run-state').textContent === wanted,
      words, { timeout: TIMEOUT_MS });
    await page.close();
  });
}

test('the screen at a step of count_up 20 is the native transcript cut at that call', async () => {
  const native = nativeRun('count_up', '20\n\n');
  const calls = native.events.map((e, i) => [e, i]).filter(([e]) => e.kind === 'call');
  const page = await finishedRun('count_up', '...do kojeg broja:', ['20'], '20');
  for (const n of [1, 2, 14, 21]) {  // main, then count_from(1), count_from(13), count_from(20)
    const at = calls[n - 1][1];
    const output = native.events.slice(0, at + 1).filter((e) => e.kind === 'output').at(-1)?.bytes ?? 0;
    const rows = native.transcript.slice(0, output).split('\r\n').map((row) => row.trimEnd())
      .filter((row) => row !== '');
    await page.$eval('#steps .step-call', (input, value) => { input.value = value; }, String(n));
    await page.click('#steps .step-call-go');
    const step = await shown(page, Number((await panel(page)).step));
    assert.deepEqual(step.screen, rows, `call ${n}`);
  }
  await page.close();
});

// A call the run never made is refused in words, the step shown unchanged;
// and before any program is chosen there is nothing to step.
test('Jump to call refuses a call that was not made, and nothing steps before a choice', async () => {
  const blank = await openPage('');
  await blank.waitForSelector('#steps .step-start');
  assert.equal(await blank.isDisabled('#steps .step-start'), true);
  await blank.close();
  const page = await finishedRun('count_up', '...do kojeg broja:', ['20'], '20');
  const before = (await panel(page)).step;
  const note = () => page.$eval('#steps .step-call', (input) => ({
    validity: input.validationMessage, invalid: input.getAttribute('aria-invalid'),
    note: document.querySelector('#steps .step-call-note').textContent,
  }));
  for (const wrong of ['0', '99', '2.5']) {
    await page.$eval('#steps .step-call', (input, value) => { input.value = value; }, wrong);
    await page.click('#steps .step-call-go');
    const words = `There is no call ${wrong}: the calls are numbered 1 to 22.`;
    assert.deepEqual(await note(), { validity: words, invalid: 'true', note: words });
    assert.equal((await panel(page)).step, before);
  }
  await page.$eval('#steps .step-call', (input) => { input.value = '2'; });
  await page.click('#steps .step-call-go');
  assert.deepEqual(await note(), { validity: '', invalid: 'false', note: '' });
  assert.notEqual((await panel(page)).step, before);
  assert.equal(await page.isDisabled('#steps .step-start'), false);
  await page.close();
});

test('back and forward through every step of count_up 20 agree', async () => {
  const page = await finishedRun('count_up', '...do kojeg broja:', ['20'], '20');
  const count = Number((await panel(page)).steps);
  await page.focus('#steps .step-slider');
  await page.keyboard.press('Home');
  const forward = [await shown(page, 1)];
  await page.focus('#steps .step-back');
  for (let n = 2; n <= count; ++n) {
    await page.keyboard.press('f');
    forward.push(await shown(page, n));
  }
  for (let n = count - 1; n >= 1; --n) {
    await page.keyboard.press('b');
    assert.deepEqual(await shown(page, n), forward[n - 1], `step ${n}`);
  }
  assert.ok(forward.some((step) => step.words.startsWith('count_from(20) called from count_from(19), level 20,')));
  assert.notDeepEqual(forward[0].screen, forward.at(-1).screen);
  await page.close();
});

test("jumping to count_up 3000's refusal shows level 2645 and 512 bytes free", async () => {
  const page = await openPage('#count_up');
  await waitForLastRow(page, TIMEOUT_MS, '...do kojeg broja:');
  await typeLine(page, '3000');
  await waitState(page, 'ended');
  await page.focus('#steps .step-back');
  await page.keyboard.press('r');
  const step = await shown(page, Number((await panel(page)).step));
  assert.equal(step.level, '2645');
  assert.equal(step.free, '512');
  assert.equal(step.words, 'count_from(2645) was refused at level 2645: 512 bytes free');
  assert.equal(step.stack[0], 'count_from(2645) at level 2645 was refused. 6 bytes here, 512 bytes free.');
  // The refused call's line in the refusal's colour, the calls above it waiting at the same line.
  assert.equal(step.line, '4');
  assert.equal(await page.$eval('#steps .step-listing li:nth-child(4)', (item) => item.dataset.mark), 'refused');
  assert.match(await page.textContent('#steps .step-line-words'),
    /^The call count_from\(2645\) at line 4 was refused: the stack has no room for it\. count_from\(2643\), line 4: waits for count_from\(2644\)\.$/);
  assert.equal(step.stack.at(-1), 'and 2,634 more levels below');
  assert.ok(step.screen.at(-1).endsWith('2642 2643 2644'), step.screen.at(-1));
  await page.close();
});

test('the link to a step shows the same step on another page', async () => {
  const first = await finishedRun('fib_term', '...koji clan:', ['6'], '8');
  await first.$eval('#steps .step-call', (input) => { input.value = '9'; });
  await first.click('#steps .step-call-go');
  const step = await shown(first, Number((await panel(first)).step));
  const link = await first.$eval('#steps .step-link', (a) => a.getAttribute('href'));
  await first.close();
  const second = await openPage(link);
  await waitState(second, 'paused');
  const again = await shown(second, Number(step.step));
  for (const part of ['words', 'level', 'free', 'screen', 'stack']) assert.deepEqual(again[part], step[part], part);
  await second.close();
});

// The page's loads before its first prompt (its mark first-shown), by file name.
const loadedBeforePrompt = (page) => page.evaluate(() => {
  const [shownAt] = performance.getEntriesByName('first-shown');
  return performance.getEntriesByType('resource').filter((entry) => entry.startTime < shownAt.startTime)
    .map((entry) => new URL(entry.name).pathname.split('/').pop());
});

test('the first prompt waits for none of the Steps panel\'s modules, which load after it', async () => {
  const page = await openPage('#fib_term');
  await waitForLastRow(page, TIMEOUT_MS, '...koji clan:');
  await page.waitForSelector('#steps .step-start', { timeout: TIMEOUT_MS });
  const early = await loadedBeforePrompt(page);
  // The program's module is fetched by the run's worker, not by the page.
  assert.ok(early.includes('xterm.mjs') && early.includes('worker_main.js'), early.join(' '));
  assert.ok(!early.includes('fib_term.wasm'), early.join(' '));
  for (const module of ['step_view.js', 'step_timeline.js', 'step_tree.js', 'call_tree_svg.js', 'trace_events.js']) {
    assert.ok(!early.includes(module), `${module} loaded before the first prompt`);
  }
  assert.deepEqual(page.errors, []);
  await page.close();
});

test("scripts/trace's HTML file opens from the file system and steps", async () => {
  const native = nativeRun('fib_term', '6\n\n');
  const page = await site.browser.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  // An older link's #8 counts every event: the eighth is the seventh line step.
  await page.goto(`${pathToFileURL(path.join(native.folder, 'fib_term.html'))}#8`);
  const held = await shown(page, 7);
  assert.equal(held.words, 'fib(2) called from fib(4), level 3, 16,354 bytes free');
  assert.deepEqual(held.screen, ['...koji clan: 6']);
  const marks = await page.$$eval('#steps .step-tree g[data-call]', (boxes) => boxes.map((box) =>
    `${box.querySelector('text').textContent} ${box.dataset.state}`));
  assert.deepEqual(marks.slice(0, 5), ['main open', 'fib(6) open', 'fib(4) open', 'fib(2) current', 'fib(3) later']);
  assert.equal(marks.filter((mark) => mark.endsWith(' later')).length, 12);
  await page.focus('#steps .step-back');
  await page.keyboard.press('f');
  assert.equal((await shown(page, 8)).words, 'fib(2) returned 1');
  await page.focus('#steps .step-slider');
  await page.keyboard.press('End');
  const last = await shown(page, native.events.filter((e) => !['hold', 'release'].includes(e.kind)).length);
  assert.deepEqual(last.screen, ['...koji clan: 6', '8']);
  assert.deepEqual(await page.$eval('.step-mode', (controls) => controls.hidden), true);
  assert.deepEqual(errors, []);
  await page.close();
});

test("scripts/trace's HTML file speaks the reader's language, and its switch changes it", async () => {
  const native = nativeRun('fib_term', '6\n\n');
  const page = await site.browser.newPage({ locale: 'hr-HR' });
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(`${pathToFileURL(path.join(native.folder, 'fib_term.html'))}#8`);
  const said = () => page.evaluate(() => [document.documentElement.lang, document.title,
    document.querySelector('h1').textContent, document.querySelector('#steps .step-words').textContent]);
  // The older link's #8 counts every event: the eighth is the seventh line step.
  assert.equal((await shown(page, 7)).words, 'fib(4) poziva fib(2), razina 3, slobodno: 16.354 bajta');
  assert.deepEqual(await said(), ['hr', 'fib_term: snimljeno izvođenje, korak po korak',
    'fib_term: snimljeno izvođenje, korak po korak', 'fib(4) poziva fib(2), razina 3, slobodno: 16.354 bajta']);
  await page.click('#language-switch button[data-language="en"]');
  assert.deepEqual(await said(), ['en', 'fib_term: a recorded run, step by step',
    'fib_term: a recorded run, step by step', 'fib(2) called from fib(4), level 3, 16,354 bytes free']);
  assert.deepEqual(errors, []);
  await page.close();
});

// The step screen's last step after a run that follows another: its own run's
// screen, whatever the earlier one drew.
const endScreen = async (page) => {
  await page.focus('#steps .step-slider');
  await page.keyboard.press('End');
  return (await shown(page, Number((await panel(page)).steps))).screen;
};

test('after Run again and after another program the step screen is of its own run', async () => {
  const page = await finishedRun('fib_term', '...koji clan:', ['6'], '8');
  assert.deepEqual(await endScreen(page), ['...koji clan: 6', '8']);
  await page.click('#run-again');
  await waitForLastRow(page, TIMEOUT_MS, '...koji clan:');
  await typeLine(page, '7');
  await waitForLastRow(page, TIMEOUT_MS, '13');
  await typeLine(page, '');
  await waitState(page, 'ended');
  assert.deepEqual(await endScreen(page), ['...koji clan: 7', '13']);
  await page.evaluate(() => { location.hash = '#vowel_strip'; });
  await waitForLastRow(page, TIMEOUT_MS, '...poruka:');
  await typeLine(page, 'ab');
  await waitForLastRow(page, TIMEOUT_MS, 'b');
  await typeLine(page, '');
  await waitState(page, 'ended');
  assert.deepEqual(await endScreen(page), ['...poruka: ab', 'b']);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('in step mode the keyboard is where its keys work: the terminal at a prompt, then the panel', async () => {
  const page = await openPage('#fib_term');
  await waitForLastRow(page, TIMEOUT_MS, '...koji clan:');
  await page.click('#steps .step-start');
  await waitState(page, 'reading');
  const inTerminal = () => page.evaluate(() => document.getElementById('terminal').contains(document.activeElement));
  assert.ok(await inTerminal());
  assert.match(await page.textContent('#steps .step-state'), /waits for input/);
  // Step into at the prompt says so again and gives the keyboard back to the terminal.
  await page.click('#steps .step-into');
  assert.ok(await inTerminal());
  await page.keyboard.type('6');
  await page.keyboard.press('Enter');
  await waitState(page, 'paused');
  assert.equal(await page.evaluate(() => document.activeElement.className), 'step-into');
  await page.keyboard.press('i');  // a step, not a key for the program
  await page.waitForFunction(() => document.getElementById('steps').dataset.words?.startsWith('fib(4) called'),
    null, { timeout: TIMEOUT_MS });
  assert.equal((await screenRows(page))[0], '...koji clan: 6');
  // Tab and Shift+Tab leave the step's buttons as any others.
  const focused = () => page.evaluate(() => document.activeElement.className || document.activeElement.id);
  await page.keyboard.press('Tab');
  assert.equal(await focused(), 'step-over');
  await page.keyboard.press('Shift+Tab');
  await page.keyboard.press('Shift+Tab');
  assert.equal(await focused(), 'step-start');
  await page.keyboard.press('Shift+Tab');
  assert.ok(!(await page.evaluate(() => document.getElementById('steps').contains(document.activeElement))));
  // A step back shows its screen in the terminal's place; Continue from there
  // lets the program go on, and at its last prompt the live terminal is the
  // screen again, with the keyboard, for the answer that ends the run.
  await page.focus('#steps .step-into');
  await page.keyboard.press('b');
  await page.waitForSelector('#step-screen[data-shown="true"]');
  await page.keyboard.press('c');
  await waitState(page, 'reading');
  assert.ok(await inTerminal());
  assert.deepEqual(await page.evaluate(() => [document.getElementById('step-screen').dataset.shown,
    getComputedStyle(document.getElementById('terminal')).visibility]), ['false', 'visible']);
  await page.keyboard.press('Enter');
  await waitState(page, 'ended');
  assert.deepEqual(page.errors, []);
  await page.close();
});

// Play at 20 steps a second moves through count_up 20's 66 steps on its own
// and stops at the last (a generous bound: no timing is asserted), then
// backwards to the first; the link keeps the speed, and an older link, which
// counted every event, still shows its step.
test('Play plays forwards and backwards at the chosen speed and stops at the end', async () => {
  const page = await finishedRun('count_up', '...do kojeg broja:', ['20'], '20');
  const steps = Number((await panel(page)).steps);
  await page.focus('#steps .step-slider');
  await page.keyboard.press('Home');
  await page.$eval('#steps .step-speed', (input) => {
    input.value = '20';
    input.dispatchEvent(new Event('input', { bubbles: true }));
  });
  assert.equal(await page.textContent('#steps .step-speed-words'), '20 steps a second');
  await page.focus('#steps .step-back');
  await page.keyboard.press('p');
  assert.equal((await panel(page)).playing, '1');
  assert.equal(await page.textContent('#steps .step-play-forward'), 'Pause (P)');
  const stopsAt = (step) => page.waitForFunction((wanted) => {
    const data = document.getElementById('steps').dataset;
    return data.playing === '0' && data.step === String(wanted);
  }, step, { timeout: steps * 1000 });
  await stopsAt(steps);
  assert.match(await page.textContent('#steps .step-play-state'), new RegExp(`^Paused at step ${steps} of ${steps}\\.$`));
  assert.match(await page.$eval('#steps .step-link', (a) => a.getAttribute('href')), new RegExp(`^#count_up/at/${steps}/20/`));
  await page.keyboard.press('a');
  await page.waitForFunction(() => Number(document.getElementById('steps').dataset.step) < 60);
  await page.keyboard.press('a');  // paused on the way
  const paused = Number((await panel(page)).step);
  assert.equal((await panel(page)).playing, '0');
  await page.keyboard.press('a');
  await stopsAt(1);
  assert.ok(paused > 1 && paused < steps);
  await page.close();
  const old = await openPage('#fib_term/step/8/6%0D');
  await waitState(old, 'paused');
  assert.equal((await shown(old, 7)).words, 'fib(2) called from fib(4), level 3, 16,354 bytes free');
  await old.close();
});

// What a step shows, that a student looks at after each press of a step's
// button: the buttons, the step in words, the marked line, every frame of
// the stack and the screen (the live terminal at the newest step).
const LESSON = { into: '#steps .step-into', out: '#steps .step-out', words: '#steps .step-words',
  line: '#steps .step-listing [aria-current="step"]', frames: '#steps .step-stack',
  terminal: '#terminal', stepScreen: '#step-screen', panelScreen: '#steps .step-screen',
  calls: '#calls', play: '#steps .step-play-forward' };

// A link to a step opens with the panel in view at that step. From 1024 px
// wide the panel stands beside the terminal, in place of the live views (no
// second screen, no second call tree): the step's buttons, its words, the
// marked line, every frame and the screen in view at once, unscrolled; a
// step back draws that step's screen in the terminal's own place, and
// forward again the live terminal is the screen (at 1280x800 with no
// failure of WCAG 2.1 AA). Narrower, the buttons and the marked line are in
// view, the panel right under the terminal.
test('a step link opens with the step seen whole: from 1024 px its buttons, line, words, frames and screen in one view', async () => {
  for (const size of [...SIZES, PROJECTOR]) {
    const page = await openAtSize(site.browser, `${site.url}#fib_term/at/9/2/6%0D`, size);
    await waitState(page, 'paused');
    await shown(page, 9);
    await page.waitForTimeout(100);  // the link's scroll, a frame after the step
    const wide = size.width >= 1024;
    let at = await boxesOf(page, LESSON);
    const where = () => `${size.name}: ${JSON.stringify(at)}`;
    const lesson = wide ? ['into', 'out', 'words', 'line', 'frames', 'terminal'] : ['into', 'play', 'line'];
    for (const part of lesson) assert.ok(inView(at[part], at.screen), `${part} out of view at ${where()}`);
    assert.ok(at.pageWidth <= at.screen.width && !at.stepScreen.visible && !at.calls.visible && at.panelScreen.height === 0, where());
    writeFileSync(path.join(tmpdir(), `step-link-${size.name}.png`), await page.screenshot());
    if (wide) {
      assert.ok(at.into.left > at.terminal.right, `the panel beside the terminal at ${where()}`);
      await page.keyboard.press('b');
      await page.waitForSelector('#step-screen[data-shown="true"]');
      await shown(page, 8);
      at = await boxesOf(page, LESSON);
      for (const part of ['into', 'words', 'line', 'frames', 'stepScreen']) {
        assert.ok(inView(at[part], at.screen), `${part} out of view a step back at ${where()}`);
      }
      for (const side of ['top', 'left', 'width', 'height']) {
        assert.ok(Math.abs(at.stepScreen[side] - at.terminal[side]) < 1, `${side} at ${where()}`);
      }
      assert.equal(at.terminal.visible, false, where());
      if (size === SIZES[0]) assert.deepEqual(await accessibilityViolations(page), []);
      await page.keyboard.press('f');
      await page.waitForSelector('#step-screen[data-shown="false"]');
      assert.ok((await boxesOf(page, LESSON)).terminal.visible);
    }
    assert.deepEqual(page.errors, []);
    await page.close();
  }
});

// On a phone a step's screen is as legible as the live terminal: rows of
// 12 px or more, scrolling sideways in its own box, not the page; in the
// panel after a run and in the terminal's place while stepping.
test("on a phone a step's screen has the live terminal's rows and scrolls in its own box", async () => {
  const phone = SIZES.find((size) => size.phone);
  const screenOf = (page, selector) => page.$eval(selector, (screen) => ({
    row: screen.querySelector('.xterm-rows > div').getBoundingClientRect().height,
    scrolls: screen.dataset.scrolls, sideways: screen.scrollWidth > screen.clientWidth,
    page: document.documentElement.scrollWidth <= document.documentElement.clientWidth,
    liveRow: document.querySelector('#terminal .xterm-rows > div').getBoundingClientRect().height,
  }));
  const after = await openAtSize(site.browser, `${site.url}#fib_term`, phone);
  await waitForLastRow(after, TIMEOUT_MS, '...koji clan:');
  await typeLine(after, '6');
  await waitForLastRow(after, TIMEOUT_MS, '8');
  await typeLine(after, '');
  await waitState(after, 'ended');
  await shown(after, 37);
  const stepping = await openAtSize(site.browser, `${site.url}#fib_term/at/9/2/6%0D`, phone);
  await waitState(stepping, 'paused');
  await stepping.keyboard.press('b');
  await stepping.waitForSelector('#step-screen[data-shown="true"]');
  await shown(stepping, 8);
  for (const [page, selector] of [[after, '#steps .step-screen'], [stepping, '#step-screen']]) {
    const screen = await screenOf(page, selector);
    assert.ok(screen.row >= 12 && Math.abs(screen.row - screen.liveRow) < 0.5, JSON.stringify(screen));
    assert.deepEqual([screen.scrolls, screen.sideways, screen.page], ['true', true, true], JSON.stringify(screen));
    await page.close();
  }
});

// Every step of a panel: its words, marked line, waiting lines, the line's
// words and the stack, from the first step to the last by Forward.
async function everyStep(page) {
  await page.focus('#steps .step-slider');
  await page.keyboard.press('Home');
  const count = Number((await panel(page)).steps);
  const steps = [];
  await page.focus('#steps .step-back');
  for (let n = 1; n <= count; ++n) {
    if (n > 1) await page.keyboard.press('f');
    const step = await shown(page, n);
    steps.push({ words: step.words, line: step.line, waiting: step.waiting, stack: step.stack,
      said: await page.textContent('#steps .step-line-words'), screen: step.screen });
  }
  return steps;
}

// fib_term 6's line and innermost values at each of its events but the
// holds and releases (each folded into a step of its own), from the native
// trace: a call at the test of the base case with its n; a return of the
// base case there too, one after calls at the line of the second call;
// after a return the caller's values, its first result once it has it; the
// main part's own events (its call, the prompt and the echo of the answer,
// the result and the end) at the line that reads until it calls fib, then
// at the line that writes.
function fibTable(events) {
  const open = [];
  const rows = [];
  let called = false;  // whether the main part has called fib
  for (const e of events) {
    if (e.kind === 'call' && e.routine === 'fib') {
      open.push({ n: Number(e.args), first: null, made: 0 });
      called = true;
      rows.push({ line: '2', values: `fib(${e.args}) at level ${e.level}: n = ${e.args}.` });
    } else if (e.kind === 'return' && open.length > 0) {
      const done = open.pop();
      const caller = open.at(-1);
      if (caller && caller.made++ === 0) caller.first = e.result;
      const values = caller ? `fib(${caller.n}) at level ${e.level - 1}: n = ${caller.n}`
        + `${caller.first === null ? '' : `, first = ${caller.first}`}.` : 'main at level 0.';
      rows.push({ line: done.n < 3 ? '2' : '4', values });
    } else if (!['hold', 'release'].includes(e.kind)) {
      rows.push({ line: called ? '8' : '7', values: 'main at level 0.' });
    }
  }
  return rows;
}

test("scripts/trace's HTML file says and marks at every step what the page does, and the lines and values are the native trace's", async () => {
  const native = nativeRun('fib_term', '6\n\n');
  const page = await finishedRun('fib_term', '...koji clan:', ['6'], '8');
  const inPage = await everyStep(page);
  await page.close();
  const file = await site.browser.newPage();
  await file.goto(pathToFileURL(path.join(native.folder, 'fib_term.html')).href);
  await shown(file, inPage.length);
  const inFile = await everyStep(file);
  assert.equal(await file.textContent('#steps .step-play-forward'), 'Play (P)');
  await file.close();
  assert.equal(inFile.length, 37);
  for (let n = 0; n < inPage.length; ++n) {
    const { screen: pageScreen, ...pageStep } = inPage[n];
    const { screen: fileScreen, ...fileStep } = inFile[n];
    assert.deepEqual(fileStep, pageStep, `step ${n + 1}`);
    const rows = (screen) => screen.map((row) => row.trimEnd());
    assert.deepEqual(rows(fileScreen), rows(pageScreen), `step ${n + 1}'s screen`);
  }
  assert.deepEqual(inPage.map((step) => ({ line: step.line, values: step.stack[0].replace(/ \d[\d,]* bytes? here.*$/, '') })),
    fibTable(native.events));
});

// gcd reads two numbers: the prompt and the answer of each at its own line
// that reads, as the page's terminal draws them (by moving its cursor), the
// result at the line that writes it.
test("gcd's prompts and answers are marked at the line that reads each, the result where it is written", async () => {
  const page = await openPage('#gcd');
  for (const [prompt, answer] of [['x:', '12'], ['y:', '18']]) {
    await waitForLastRow(page, TIMEOUT_MS, prompt);
    await typeLine(page, answer);
  }
  await waitForLastRow(page, TIMEOUT_MS, '6');
  await typeLine(page, '');
  await waitState(page, 'ended');
  const steps = await everyStep(page);
  const outputs = steps.filter((step) => step.words === 'main writes to the screen').map((step) => step.line);
  assert.deepEqual(outputs, ['6', '6', '6', '6', '7', '7', '7', '7', '8', '8']);
  await page.close();
});

// fib_term 25's tree, too big to draw whole, drawn around the current call
// at a size one reads, its one count of calls in words, and the moves to a
// call's caller, its first call and the calls beside it.
test('a big tree is drawn around the current call, with moves to the calls around it', async () => {
  const page = await finishedRun('fib_term', '...koji clan:', ['25'], '9489');
  await page.$eval('#steps .step-call', (input) => { input.value = '30'; });
  await page.click('#steps .step-call-go');
  const at = await shown(page, Number((await panel(page)).step));
  assert.equal(await page.textContent('#steps .step-tree-note'), 'The run made 150,050 calls, too many to draw at '
    + 'once: the tree shows the current call, the 3 calls above it and the calls made below them so far.');
  const tree = () => page.$eval('#steps .step-tree', (place) => {
    const svg = place.querySelector('svg');
    const current = place.querySelector('g[data-state="current"] rect').getBoundingClientRect();
    const box = place.getBoundingClientRect();
    return { width: Number(svg.getAttribute('width')),
      inSight: current.left >= box.left && current.right <= box.right && current.top >= box.top && current.bottom <= box.bottom,
      current: place.querySelector('g[data-state="current"] text').textContent };
  });
  const before = await tree();
  assert.ok(before.width < 4000 && before.inSight, JSON.stringify(before));
  const moveTo = async (button) => {
    await page.click(`#steps .step-to-${button}`);
    return (await tree()).current;
  };
  const called = at.words.replace(/ called from.*/, '');
  assert.equal(before.current, called);
  const caller = await moveTo('caller');
  assert.ok((await panel(page)).words.startsWith(`${caller} called`));
  assert.equal(await moveTo('first'), `fib(${Number(caller.slice(4, -1)) - 2})`);
  assert.equal(await moveTo('after'), `fib(${Number(caller.slice(4, -1)) - 1})`);
  assert.equal(await moveTo('before'), `fib(${Number(caller.slice(4, -1)) - 2})`);
  assert.ok((await tree()).inSight);
  assert.deepEqual(page.errors, []);
  await page.close();
});
