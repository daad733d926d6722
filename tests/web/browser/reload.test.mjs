// The page, once the site's service worker answers for it, loaded again every
// way a visitor can: its own location.reload(), the browser's reload, a visit
// to the site's address, a second tab, and a new version of the site. Each
// time a new document takes the old one's place, answered for by the worker,
// cross-origin isolated, and runs a program. Served with no special headers,
// so that only the worker makes the page isolated.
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
let folder;
let server;
let url;

before(async () => {
  folder = await mkdtemp(path.join(tmpdir(), 'reload-test-'));
  await cp(process.env.WEB_SITE, folder, { recursive: true });
  ({ server, url } = await serveFolder(folder, 0, { plain: true }));
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  server?.close();
  server?.closeAllConnections();
  await rm(folder, { recursive: true, force: true });
});

async function openPage(context) {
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

test('every way of loading the page again gives a new isolated document that runs a program',
  async () => {
    const context = await newContext(browser);
    const page = await openPage(context);
    await waitNewDocument(page);  // after its one reload, the worker answers for it
    const ways = [
      ['its own location.reload()', () => page.evaluate(() => { setTimeout(() => location.reload()); })],
      ["the browser's reload", () => page.reload()],
      ["a visit to the site's address", () => page.goto(url)],
    ];
    for (const [way, load] of ways) {
      await markDocument(page);
      await load();
      await waitNewDocument(page).catch((error) => assert.fail(`${way}: ${error.message}`));
      await runGcd(page);
    }
    const second = await openPage(context);
    await waitNewDocument(second);
    await runGcd(second);
    assert.deepEqual([...page.errors, ...second.errors], []);
    await second.close();

    const index = path.join(folder, 'index.html');
    // The version is marked where the page's script puts no text of its own.
    await writeFile(index, (await readFile(index, 'utf8'))
      .replace('</title>', '</title>\n  <meta name="version" content="two">'));
    await stampWorker(folder);
    await markDocument(page);
    await page.goto(url);
    await waitNewDocument(page, ({ version }) => version === 'two');
    await runGcd(page);
    assert.deepEqual(page.errors, []);
    await context.close();
  });
