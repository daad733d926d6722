// The page, once the site's service worker answers for it, loaded again every
// way a visitor can: its own location.reload(), the browser's reload, a visit
// to the site's address, a second tab, and a new version of the site. Each
// time a new document takes the old one's place, answered for by the worker,
// cross-origin isolated, and runs a program. Served with no special headers,
// so that only the worker makes the page isolated, and with them, as
// scripts/web serves it, with a program waiting at its prompt (its worker
// blocked on shared memory) while the service worker takes the page over.
//   WEB_SITE=build-web/site [BROWSER_ENGINE=firefox] node --test tests/web/browser/reload.test.mjs
import assert from 'node:assert/strict';
import { cp, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { launchBrowser, newContext } from './browser.mjs';
import { waitForEnd, waitForLastRow } from './page_waits.mjs';
import { serveFolder } from '../../../web/site/serve.mjs';
import { stampWorker } from '../../../web/site/build_stamp.mjs';

const TIMEOUT_MS = 20_000;
// A reload that cuts the outgoing page off while it still loads: Firefox
// reports its cancelled imports, and a request of its that the worker was
// answering when the page went (named by no address), as that page's errors.
// The worker answers every request it takes, so neither is the new page's.
const CUT_OFF = ['error loading dynamically imported module',
  'Failed to load ‘’. A ServiceWorker intercepted the request'];

let browser;
let plain;
let isolating;

// A copy of the site of its own, served; options as serveFolder's.
async function servedCopy(options) {
  const folder = await mkdtemp(path.join(tmpdir(), 'reload-test-'));
  await cp(process.env.WEB_SITE, folder, { recursive: true });
  const { server, url } = await serveFolder(folder, 0, options);
  return { folder, server, url };
}

before(async () => {
  // With no special headers only the worker makes the page isolated; with
  // them, as scripts/web's server sends, the worker takes over a page that
  // is isolated already, once a program waits at its first prompt.
  plain = await servedCopy({ plain: true });
  isolating = await servedCopy({});
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  for (const site of [plain, isolating]) {
    site?.server.close();
    site?.server.closeAllConnections();
    if (site) await rm(site.folder, { recursive: true, force: true });
  }
});

async function openPage(context, url) {
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', (error) => {
    if (!CUT_OFF.some((words) => error.message.includes(words))) page.errors.push(error.message);
  });
  await page.goto(url);
  return page;
}

// Until the page holds a document other than the one marked, answered for by
// the worker, isolated, and with programs to choose. It asks again and again:
// a navigation under way may refuse to answer.
async function waitNewDocument(page, wanted = () => true) {
  const deadline = Date.now() + TIMEOUT_MS;
  let seen = null;
  for (;;) {
    seen = await page.evaluate(() => ({
      marked: window.oldDocument === true, isolated: window.crossOriginIsolated,
      controlled: navigator.serviceWorker.controller !== null,
      version: document.querySelector('meta[name="version"]')?.content ?? 'one',
      ready: document.querySelector('#program-list button:not([disabled])') !== null,
    })).catch((error) => ({ error: error.message }));
    if (!seen.error && !seen.marked && seen.isolated && seen.controlled && seen.ready
      && wanted(seen)) return;
    assert.ok(Date.now() < deadline, `no new document: ${JSON.stringify(seen)}`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

const markDocument = (page) => page.evaluate(() => { window.oldDocument = true; });

async function runGcd(page) {
  await page.click('#program-list button[data-program="gcd"]');
  for (const [prompt, value] of [['x:', '12'], ['y:', '-18']]) {
    await waitForLastRow(page, TIMEOUT_MS, prompt);
    await page.keyboard.type(value);
    await page.keyboard.press('Enter');
  }
  await waitForLastRow(page, TIMEOUT_MS, '-6');
  await page.keyboard.press('Enter');
  assert.equal(await waitForEnd(page), 'ended normally');
}

// Makes the copy in folder a new version of the site, marked where the
// page's script puts no text of its own.
async function stampVersionTwo(folder) {
  const index = path.join(folder, 'index.html');
  await writeFile(index, (await readFile(index, 'utf8'))
    .replace('</title>', '</title>\n  <meta name="version" content="two">'));
  await stampWorker(folder);
}

test('every way of loading the page again gives a new isolated document that runs a program',
  async () => {
    const context = await newContext(browser);
    const page = await openPage(context, plain.url);
    await waitNewDocument(page);  // after its one reload, the worker answers for it
    const ways = [
      ['its own location.reload()', () => page.evaluate(() => { setTimeout(() => location.reload()); })],
      ["the browser's reload", () => page.reload()],
      ["a visit to the site's address", () => page.goto(plain.url)],
    ];
    for (const [way, load] of ways) {
      await markDocument(page);
      await load();
      await waitNewDocument(page).catch((error) => assert.fail(`${way}: ${error.message}`));
      await runGcd(page);
    }
    const second = await openPage(context, plain.url);
    await waitNewDocument(second);
    await runGcd(second);
    assert.deepEqual([...page.errors, ...second.errors], []);
    await second.close();

    await stampVersionTwo(plain.folder);
    await markDocument(page);
    await page.goto(plain.url);
    await waitNewDocument(page, ({ version }) => version === 'two');
    await runGcd(page);
    assert.deepEqual(page.errors, []);
    await context.close();
  });

// The page with fib_term waiting at its prompt, opened in a profile of its own.
const WAITING = '#fib_term';
const PROMPT = 'koji clan:';

// Until the worker answers for the page, with the program still waiting.
async function waitTakenOver(page) {
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, undefined,
    { timeout: TIMEOUT_MS });
  await waitForLastRow(page, TIMEOUT_MS, PROMPT);
}

test("served with the isolating headers, a page whose program waits at its prompt loads again "
  + 'every way, the first time after the worker took it over too, and into a new version', async () => {
  const { url } = isolating;
  // Each way in a profile of its own, as the first load since the worker
  // took the page over: the worker's start must not wait on the program.
  // Each gives the page that shows the new document.
  const ways = [
    ['its own location.reload()', async (page) => {
      await page.evaluate(() => { setTimeout(() => location.reload()); });
      return page;
    }],
    ["the browser's reload", async (page) => { await page.reload(); return page; }],
    ["a visit to the site's address", async (page) => { await page.goto(url); return page; }],
    ['a second tab', (page, context) => openPage(context, url)],
  ];
  for (const [way, load] of ways) {
    const context = await newContext(browser);
    const page = await openPage(context, `${url}${WAITING}`);
    await waitTakenOver(page);
    await markDocument(page);
    const loaded = await load(page, context);
    await waitNewDocument(loaded).catch((error) => assert.fail(`${way}: ${error.message}`));
    await runGcd(loaded);
    assert.deepEqual([...page.errors, ...(loaded === page ? [] : loaded.errors)], [], way);
    await context.close();
  }

  // A new version found while a program of the old one waits at its prompt:
  // the page says so, and the next visit shows it.
  const context = await newContext(browser);
  const page = await openPage(context, `${url}${WAITING}`);
  await waitTakenOver(page);
  await stampVersionTwo(isolating.folder);
  await page.reload();
  await page.waitForFunction((words) => document.querySelector('#site-note').textContent === words,
    'A new version of the page is ready: reload the page to use it.', { timeout: TIMEOUT_MS });
  await waitForLastRow(page, TIMEOUT_MS, PROMPT);
  await markDocument(page);
  await page.goto(url);
  await waitNewDocument(page, ({ version }) => version === 'two');
  await runGcd(page);
  assert.deepEqual(page.errors, []);
  await context.close();
});
