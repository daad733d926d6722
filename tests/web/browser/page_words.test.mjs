// The page in each of its languages, in a headless browser (browser.mjs):
// every text of its own, visible or not (text and accessible names), is a
// text of the catalog of its language, before, during and after runs, at a
// refusal, a big run's chart and in step mode; the language chosen by the
// browser's languages, a link and a kept choice; the switch during a run and
// during step mode, the run going on; each language at the four sizes with no
// text out of its control or cut off, and no WCAG 2.1 AA failure.
//   WEB_SITE=build-web/site [BROWSER_ENGINE=firefox] node --test tests/web/browser/page_words.test.mjs
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { gatherErrors, siteInBrowser } from './browser.mjs';
import { SIZES, accessibilityViolations, openAtSize } from './page_sizes.mjs';
import { choose, typeLine, waitForEnd, waitForRow } from './page_waits.mjs';
import { catalogKeyOf } from '../shared/catalog_text.mjs';
import { say } from '../../../web/shared/words.js';

const TIMEOUT_MS = 20_000;
const LANGUAGES = ['en', 'hr'];
const site = siteInBrowser();

// The page's own texts, each { text, lang, where }: its text nodes and its
// accessible names, the programs' output left out (the terminals, the
// transcript, the routine's listing, the program's name, a call's line and
// result in the tree's picture, a call alone in its words).
function ownTexts(page) {
  return page.evaluate(() => {
    const OUTPUT = '#terminal, #transcript, .step-screen, .step-screen-text, .step-listing, #run-name, '
      + '.program-name, .call-name, noscript, script, style';
    const langOf = (element) => element.closest('[lang]')?.getAttribute('lang') ?? '';
    const where = (element) => element.id || element.className?.baseVal || element.className
      || element.tagName;
    const found = [];
    const walker = document.createTreeWalker(document.documentElement, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const element = node.parentElement;
      if (node.textContent.trim() === '' || element.closest(OUTPUT)) continue;
      const box = element.closest('g[data-call]');
      if (box && (box.querySelector('text') === element || node.textContent.startsWith('= '))) continue;
      found.push({ text: node.textContent, lang: langOf(element), where: where(element) });
    }
    const NAMES = ['aria-label', 'title', 'alt', 'placeholder', 'aria-valuetext', 'aria-description'];
    for (const element of document.querySelectorAll(NAMES.map((name) => `[${name}]`).join(', '))) {
      if (element.closest('.step-screen')) continue;
      for (const name of NAMES) {
        if (element.hasAttribute(name)) {
          found.push({ text: element.getAttribute(name), lang: langOf(element), where: `${where(element)}[${name}]` });
        }
      }
    }
    return found;
  });
}

async function assertCatalogued(page, lang, when) {
  assert.equal(await page.evaluate(() => document.documentElement.lang), lang, when);
  const strays = (await ownTexts(page)).filter(({ text, lang: own }) => catalogKeyOf(text, own) === null);
  assert.deepEqual(strays, [], `${lang}, ${when}: texts not from the catalog`);
}

async function openPage(hash, { lang, locale } = {}) {
  const page = await site.browser.newPage(locale ? { locale } : {});
  gatherErrors(page);
  await page.goto(`${site.url}${lang ? `?lang=${lang}` : ''}${hash}`);
  return page;
}

const waitSteps = (page, state) => page.waitForFunction(
  (wanted) => document.getElementById('steps').dataset.state === wanted, state, { timeout: TIMEOUT_MS });
const text = (page, selector) => page.$eval(selector, (element) => element.textContent);

for (const lang of LANGUAGES) {
  test(`${lang}: every text of the page is its catalog's, before, during and after runs and in step mode`, async () => {
    const page = await openPage('', { lang });
    await page.waitForSelector('#steps:not([hidden])');
    await assertCatalogued(page, lang, 'before a run');
    await choose(page, 'count_up', '...do kojeg broja:');
    await assertCatalogued(page, lang, 'while count_up waits');
    // What a screen reader is told of the program's screen is in the programs' language.
    await page.waitForSelector('#transcript p');
    assert.deepEqual(await page.$$eval('#transcript p', (entries) => [...new Set(entries.map((entry) => entry.lang))]),
      ['hr']);
    await typeLine(page, '3000');
    assert.equal(await waitForEnd(page), say('end.runtimeError', { error: '202', place: '0000:0040' }, lang));
    assert.equal(await text(page, '.stack-refusal'),
      say('stack.refusal', { routine: 'count_from', level: '2645', free: 512, reserve: 516 }, lang));
    await page.click('#steps .step-refusal');
    await assertCatalogued(page, lang, 'after the refusal, at it in the Steps panel');
    await choose(page, 'fib_term', '...koji clan:');
    await typeLine(page, '20');
    await waitForRow(page, '6765');
    await typeLine(page, '');
    assert.equal(await waitForEnd(page), say('end.normal', {}, lang));
    await page.waitForSelector('#calls svg');
    await assertCatalogued(page, lang, 'after a run too big for its tree');
    await page.goto(`${site.url}?lang=${lang}#fib_term/step/9/4%0D%0D`);
    await waitSteps(page, 'paused');
    await assertCatalogued(page, lang, 'held in step mode');
    await page.click('#steps .step-continue');
    await waitSteps(page, 'ended');
    await assertCatalogued(page, lang, 'after the run in step mode');
    assert.deepEqual(page.errors, []);
    await page.close();
  });
}

test('the language is the browser\'s first the page has, unless a link or a kept choice names one', async () => {
  for (const [locale, lang] of [['hr-HR', 'hr'], ['sr-RS', 'hr'], ['bs-BA', 'hr'], ['de-DE', 'en']]) {
    const page = await openPage('', { locale });
    await page.waitForSelector('#layout[data-ready]');
    assert.equal(await page.evaluate(() => document.documentElement.lang), lang, locale);
    assert.equal(await text(page, 'h1'), say('app.name', {}, lang), locale);
    await page.close();
  }
  const page = await openPage('', { locale: 'hr-HR' });
  await page.waitForSelector('#layout[data-ready]');
  await page.click('#language-switch button[data-language="en"]');
  await page.reload();
  await page.waitForSelector('#layout[data-ready]');
  assert.equal(await text(page, 'h1'), say('app.name', {}, 'en'), 'the choice is kept');
  await page.goto(`${site.url}?lang=hr#gcd`);
  await waitForRow(page, 'x:');
  assert.equal(await text(page, '#run-state'), say('run.running', {}, 'hr'), 'the link names it');
  // Switched on a page whose link names a language, the link follows.
  await page.click('#language-switch button[data-language="en"]');
  assert.match(await page.evaluate(() => location.href), /\?lang=en#gcd$/);
  await page.close();
});

test('the switch changes the page at once during a run, and the run goes on', async () => {
  const page = await openPage('', { lang: 'en' });
  await choose(page, 'count_up', '...do kojeg broja:');
  await page.click('#language-switch button[data-language="hr"]');
  assert.equal(await page.evaluate(() => document.documentElement.lang), 'hr');
  assert.equal(await text(page, '#run-state'), say('run.running', {}, 'hr'));
  assert.equal(await text(page, '#side-panel h2'), say('stack.heading', {}, 'hr'));
  assert.equal(await page.getAttribute('#language-switch button[data-language="hr"]', 'aria-pressed'), 'true');
  await typeLine(page, '5');
  await waitForRow(page, '1 2 3 4 5');
  await typeLine(page, '');
  assert.equal(await waitForEnd(page), say('end.normal', {}, 'hr'));
  await page.click('#language-switch button[data-language="en"]');
  assert.equal(await text(page, '#run-state'), say('end.normal', {}, 'en'));
  assert.equal(await text(page, '#calls .call-count'),
    say('calls.chosen', { call: 'count_from(1)', number: 2, total: 7 }, 'en'));
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the switch changes a step\'s words at once in step mode, and stepping goes on', async () => {
  const page = await openPage('#fib_term/step/7/4%0D%0D', { lang: 'en' });
  await waitSteps(page, 'paused');
  const words = () => page.$eval('#steps', (steps) => [steps.dataset.step,
    steps.querySelector('.step-words').textContent, steps.querySelector('.step-number').textContent]);
  const [step, english] = await words();
  assert.equal(english, 'fib(2) called from fib(4), level 2, 16,362 bytes free');
  await page.click('#language-switch button[data-language="hr"]');
  const [, croatian, number] = await words();
  assert.equal(croatian, 'fib(4) poziva fib(2), razina 2, slobodno: 16.362 bajta');
  // The older link counts every event: its seventh is the sixth line step.
  assert.equal(number, say('steps.number', { step: 6, steps: 6 }, 'hr'));
  assert.equal(await page.$eval('#steps', (steps) => steps.dataset.state), 'paused');
  await page.focus('#steps .step-into');
  await page.keyboard.press('i');
  await page.waitForFunction((before) => document.getElementById('steps').dataset.step !== before
    && document.getElementById('steps').dataset.state === 'paused', step, { timeout: TIMEOUT_MS });
  const [, next] = await words();
  assert.equal(next, 'fib(2) vraća 1');
  assert.equal(await text(page, '#steps .step-into'), say('steps.into', { key: 'I' }, 'hr'));
  // Play's keys are the same in the class's language, and its buttons show them.
  const playing = () => page.$eval('#steps', (steps) => steps.dataset.playing);
  assert.equal(await text(page, '#steps .step-play-forward'), say('steps.play', { key: 'P' }, 'hr'));
  await page.keyboard.press('a');
  assert.equal(await playing(), '-1');
  assert.equal(await text(page, '#steps .step-play-back'), say('steps.pause', { key: 'A' }, 'hr'));
  assert.equal(await text(page, '#steps .step-play-state'), say('steps.playingBack', { speed: 2 }, 'hr'));
  await page.keyboard.press('a');
  assert.equal(await playing(), '0');
  assert.equal(await text(page, '#steps .step-play-back'), say('steps.playBack', { key: 'A' }, 'hr'));
  assert.deepEqual(page.errors, []);
  await page.close();
});

// Every part whose text could run out of it: its box within the screen's
// width, and a control's text within the control.
function overflows(page) {
  return page.evaluate(() => {
    const OUTPUT = '#terminal, .step-screen, .call-tree, .step-tree';
    const out = [];
    const width = document.documentElement.clientWidth;
    for (const element of document.querySelectorAll('header *, #layout button, #layout a, '
      + '#layout label, #layout h2, #layout h3, #layout p, #layout dt, #layout dd, #layout li')) {
      if (element.closest(OUTPUT) || element.closest('[hidden]') || element.closest('.visually-hidden')) continue;
      const box = element.getBoundingClientRect();
      if (box.width === 0) continue;
      const control = element.matches('button, a, label');
      if (box.left < -0.5 || box.right > width + 0.5
        || (control && element.scrollWidth > element.clientWidth + 1 && element.clientWidth > 0)
        || (control && element.scrollHeight > element.clientHeight + 1 && element.clientHeight > 0)) {
        out.push(`${element.tagName}.${element.className} "${element.textContent.trim().slice(0, 40)}"`);
      }
    }
    return out;
  });
}

for (const lang of LANGUAGES) {
  for (const size of SIZES) {
    test(`${lang} at ${size.name}: no text out of its control or cut off, no WCAG 2.1 AA failure`, async () => {
      const page = await openAtSize(site.browser, `${site.url}?lang=${lang}`, size);
      await page.waitForSelector('#steps:not([hidden])');
      const check = async (when) => {
        assert.deepEqual(await overflows(page), [], `${when}: out of its place`);
        assert.deepEqual(await accessibilityViolations(page), [], when);
      };
      await check('before a run');
      await choose(page, 'count_up', '...do kojeg broja:');
      await typeLine(page, '3000');
      await waitForEnd(page);
      await page.click('#steps .step-refusal');
      await check('after the refusal');
      await page.goto(`${site.url}?lang=${lang}#fib_term/step/9/4%0D%0D`);
      await waitSteps(page, 'paused');
      await check('held in step mode');
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }
}

// The ends a run can come to from the page, told in each language (the
// others, and the ends in words, in tests/web/node/words.test.mjs).
for (const lang of LANGUAGES) {
  test(`${lang}: the break key and Stop end a run in words of the language`, async () => {
    const page = await openPage('', { lang });
    const ends = [
      [async () => page.keyboard.press('Control+C'), say('end.breakKey', { code: '255' }, lang)],
      [async () => page.click('#stop'), say('end.stopped', { code: '255' }, lang)],
    ];
    for (const [end, words] of ends) {
      await choose(page, 'count_up', '...do kojeg broja:');
      await end();
      assert.equal(await waitForEnd(page), words);
      assert.equal(await page.evaluate(() => document.documentElement.lang), lang);
    }
    assert.deepEqual(page.errors, []);
    await page.close();
  });
}
