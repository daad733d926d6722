// The page in a real headless browser (browser.mjs): choosing and running programs, every
// session's screen and end (sessions.mjs), the red vowels, the break key at
// a prompt and during a long computation, Stop, Run again, a long paste and
// Latin-2 letters, all through the page's own controls and keyboard.
//   WEB_SITE=build-web/site [BROWSER_ENGINE=firefox] node --test tests/web/browser/browser.test.mjs
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { gatherErrors, siteInBrowser, terminalRows } from './browser.mjs';
import { shownText } from '../shared/shown_text.mjs';
import { BREAK_SESSIONS, EDITING_SESSION, ERROR_SESSIONS, ESC_SESSION, LATIN2_SESSIONS,
  PASTE_SESSION, SAMPLE_SESSIONS } from '../shared/sessions.mjs';

const TIMEOUT_MS = 10_000;
// Keys that the keyboard gives as a key press, not as text.
const KEY_PRESSES = new Map([['\r', 'Enter'], ['\x03', 'Control+C'], ['\x7f', 'Backspace'],
  ['\x06', 'Control+F'], ['\x1b[A', 'ArrowUp'], ['\x1b', 'Escape']]);
const KEY_PATTERN = /(\r|\x03|\x7f|\x06|\x1b\[A|\x1b)/;

const site = siteInBrowser();

// A fresh page; page.errors collects its script errors, and page.elsewhere
// every request for something not in the site's folder.
async function openPage(hash = '') {
  const page = await site.browser.newPage();
  gatherErrors(page);
  page.elsewhere = [];
  page.on('request', (request) => {
    if (!request.url().startsWith(site.url) && !request.url().startsWith('data:')) {
      page.elsewhere.push(request.url());
    }
  });
  await page.goto(`${site.url}${hash}`);
  return page;
}

async function choose(page, program) {
  await page.click(`#program-list button[data-program="${program}"]`);
  assert.equal(await page.textContent('#run-name'), program);
}

const screenText = async (page) => shownText((await terminalRows(page)).join(''));

// Waits until the terminal shows text for the count-th time.
async function waitShown(page, text, count) {
  const wanted = shownText(text);
  try {
    await page.waitForFunction(([rowsSelector, wantedText, wantedCount]) => {
      const shown = [...document.querySelectorAll(rowsSelector)]
        .map((row) => row.textContent).join('').replace(/[\s\u00a0]/g, '');
      return shown.split(wantedText).length - 1 >= wantedCount;
    }, ['#terminal .xterm-rows > div', wanted, count], { timeout: TIMEOUT_MS });
  } catch (error) {
    const rows = (await terminalRows(page)).filter((row) => row !== '');
    throw new Error(`"${text}" not shown ${count} times; the terminal shows:\n${rows.join('\n')}`);
  }
}

const occurrences = (haystack, needle) => haystack.split(needle).length - 1;

async function typeKeys(page, keys) {
  for (const part of keys.split(KEY_PATTERN)) {
    if (part === '') continue;
    if (KEY_PRESSES.has(part)) {
      await page.keyboard.press(KEY_PRESSES.get(part));
    } else {
      await page.keyboard.type(part);
    }
  }
}

// A paste into the terminal, as the browser delivers one from the clipboard.
// The data is set on the event itself: Firefox keeps none of what is given
// to the event's constructor.
function paste(page, text) {
  return page.evaluate((pasted) => {
    const data = new DataTransfer();
    data.setData('text/plain', pasted);
    const event = new ClipboardEvent('paste', { bubbles: true, cancelable: true });
    Object.defineProperty(event, 'clipboardData', { value: data });
    document.querySelector('#terminal textarea').dispatchEvent(event);
  }, text.replace(/\r/g, '\n'));
}

async function play(page, steps) {
  let seenBefore = '';
  for (const step of steps) {
    const wanted = shownText(step.after).replace(/\s/g, '');
    if (wanted !== '') await waitShown(page, step.after, occurrences(seenBefore, wanted) + 1);
    seenBefore = (await screenText(page)).replace(/\s/g, '');
    await (step.paste ? paste(page, step.keys) : typeKeys(page, step.keys));
    if (step.pause) await page.waitForTimeout(step.pause);
  }
}

// Waits until the terminal shows exactly these rows, and nothing below them.
async function waitForScreen(page, rows) {
  try {
    await page.waitForFunction(([selector, wanted]) => {
      const shown = [...document.querySelectorAll(selector)]
        .map((row) => row.textContent.replace(/\u00a0/g, ' ').trimEnd());
      return shown.every((row, y) => row === (wanted[y] ?? ''));
    }, ['#terminal .xterm-rows > div', rows], { timeout: TIMEOUT_MS });
  } catch {
    throw new Error(`the terminal shows:\n${(await terminalRows(page)).join('\n').trimEnd()}`);
  }
}

async function waitForEnd(page) {
  await page.waitForSelector('#run-state[data-running="false"]', { timeout: TIMEOUT_MS });
  return page.textContent('#run-state');
}

function checkScreen(rows, session) {
  if (session.screen) {
    assert.deepEqual(rows.slice(0, session.screen.length), session.screen);
    assert.deepEqual(rows.slice(session.screen.length).filter((row) => row !== ''), []);
  } else {
    const shown = rows.filter((row) => row !== '');
    assert.deepEqual(shown.slice(-session.lastRows.length), session.lastRows);
  }
}

// The terminal draws what it was given at its next frame, which may come
// after the end is shown: the screen is checked until it holds or time is up.
async function checkScreenSoon(page, session) {
  const deadline = Date.now() + TIMEOUT_MS;
  for (;;) {
    try {
      checkScreen(await terminalRows(page), session);
      return;
    } catch (error) {
      if (Date.now() > deadline) throw error;
    }
    await page.waitForTimeout(20);
  }
}

async function playSession(session) {
  const page = await openPage();
  await choose(page, session.program);
  await play(page, session.steps);
  assert.equal(await waitForEnd(page), session.end);
  await checkScreenSoon(page, session);
  assert.deepEqual(page.errors, []);
  assert.deepEqual(page.elsewhere, []);
  return page;
}

// The break during a computation has a test of its own below.
const LONG_COMPUTATION_BREAK = BREAK_SESSIONS.find((s) => s.program === 'fib_term');

for (const session of [...SAMPLE_SESSIONS, ...ERROR_SESSIONS, ...BREAK_SESSIONS,
  ...LATIN2_SESSIONS, EDITING_SESSION, ESC_SESSION, PASTE_SESSION]) {
  if (session === LONG_COMPUTATION_BREAK) continue;
  test(`session: ${session.name}`, async () => {
    const page = await playSession(session);
    await page.close();
  });
}

// Each button is named by its program alone; what it asks and shows is its description.
test('the page lists the fifteen programs with what each asks and shows', async () => {
  const page = await openPage();
  const items = await page.$$eval('#program-list button', (buttons) => buttons.map((button) => {
    const about = document.getElementById(button.getAttribute('aria-describedby'));
    return {
      name: button.textContent,
      asks: about.querySelector('.program-asks').textContent,
      shows: about.querySelector('.program-shows').textContent,
    };
  }));
  assert.deepEqual(items.map((item) => item.name), SAMPLE_SESSIONS.map((s) => s.program));
  for (const item of items) {
    assert.match(item.asks, /^Asks .+\.$/);
    assert.match(item.shows, /^Shows .+\.$/);
  }
  assert.equal(await page.evaluate(() => window.crossOriginIsolated), true);
  await page.close();
});

test('vowel_paint writes its vowels in red and the rest in the default colour', async () => {
  const page = await playSession(SAMPLE_SESSIONS.find((s) => s.program === 'vowel_paint'));
  // The DOM renderer gives each run of one colour a span; palette colour 1 is red.
  const cells = await page.$$eval('#terminal .xterm-rows > div:nth-child(2) span', (spans) =>
    spans.flatMap((span) => [...span.textContent].map((ch) => ({
      ch, red: span.classList.contains('xterm-fg-1'),
    }))));
  const red = cells.filter((cell) => cell.red).map((cell) => cell.ch).join('');
  const plain = cells.filter((cell) => !cell.red).map((cell) => cell.ch).join('').trim();
  assert.equal(red, 'eo');
  assert.equal(plain, 'Hll');
  await page.close();
});

test('a long computation leaves the page free, and the break waits for its result', async () => {
  // fib_term 42 is over in a millisecond in the page: 64 computes for a second or so.
  const session = {
    ...LONG_COMPUTATION_BREAK,
    steps: [{ after: '...koji clan: ', keys: '64\r' }, { after: '64', keys: '\x03' }],
    screen: ['...koji clan: 64', '8379^C'],
  };
  const page = await openPage('#fib_term');
  await play(page, session.steps.slice(0, -1));
  await waitShown(page, session.steps.at(-1).after, 1);
  // The page answers while the worker computes: the result is still to come.
  const started = Date.now();
  assert.equal((await terminalRows(page))[1], '');
  assert.equal(await page.isDisabled('#stop'), false);
  assert.ok(Date.now() - started < 1000);
  await typeKeys(page, '\x03');
  assert.equal(await waitForEnd(page), session.end);
  await checkScreenSoon(page, session);
  await page.close();
});

test('Stop ends a program at once, even in the middle of a computation', async () => {
  const page = await openPage('#fib_term');
  await waitShown(page, '...koji clan: ', 1);
  await typeKeys(page, '80\r');  // computes for many minutes
  await waitShown(page, '80', 1);
  await page.click('#stop');
  assert.equal(await waitForEnd(page), 'stopped, exit code 255');
  assert.deepEqual((await terminalRows(page)).slice(0, 2), ['...koji clan: 80', '']);
  assert.equal(await page.isDisabled('#stop'), true);
  await page.close();
});

// The first run's worker fetches the module of the program a link names
// before the page has read the link: a link that names none of the
// programs starts no run, and the program chosen then runs all the same,
// the one the worker fetched too.
test('a link that names no program starts none, and a program chosen then runs', async () => {
  for (const [hash, program, prompt] of [['#no_such_program', 'gcd', 'x:'],
    ['#fib_term/extra', 'fib_term', '...koji clan:'], ['#..%2Fgcd', 'gcd', 'x:']]) {
    const page = await openPage(hash);
    await page.waitForSelector('#layout[data-ready="true"]', { timeout: TIMEOUT_MS });
    assert.equal(await page.textContent('#run-name'), 'No program chosen', hash);
    await choose(page, program);
    await waitForScreen(page, [prompt]);
    assert.deepEqual(page.errors, [], hash);
    await page.close();
  }
});

test('Run again starts the program afresh, and choosing another replaces it', async () => {
  const page = await openPage('#count_up');
  await play(page, SAMPLE_SESSIONS.find((s) => s.program === 'count_up').steps);
  assert.equal(await waitForEnd(page), 'ended normally');
  await page.click('#run-again');
  assert.equal(await page.textContent('#run-state'), 'running');
  await waitForScreen(page, ['...do kojeg broja:']);
  await choose(page, 'gcd');
  await waitForScreen(page, ['x:']);
  await play(page, ERROR_SESSIONS.find((s) => s.program === 'gcd').steps);
  assert.equal(await waitForEnd(page), 'ended with run-time error 200 at 0000:0024');
  await page.close();
});
