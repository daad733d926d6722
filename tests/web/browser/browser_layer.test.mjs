// The helpers of browser.mjs hold in the engine under test, where a test of
// the page relies on them: a page's errors reach it, a page's size and colour
// scheme are the ones asked for, a tap is a touch, pages of their own share
// no storage while pages of one context do, offline cuts the network but not
// the service worker's cache, Space is a key, and axe-core's findings follow
// the options.
//   WEB_SITE=build-web/site [BROWSER_ENGINE=firefox] node --test tests/web/browser/browser_layer.test.mjs
import assert from 'node:assert/strict';
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { serveFolder } from '../../../web/site/serve.mjs';
import { axeResults, newContext, serviceWorkerScript, setOffline, setViewport,
  siteInBrowser, skipIn, tap } from './browser.mjs';

const site = siteInBrowser();

// A page that a service worker caches once it controls it.
const CACHING_SITE = {
  'index.html': '<!doctype html><html lang="en"><title>cached</title><main>cached</main>'
    + '<script>navigator.serviceWorker.register("worker.js")</script></html>',
  'worker.js': `
    self.addEventListener('install', (event) => event.waitUntil(caches.open('site')
      .then((cache) => cache.addAll(['index.html'])).then(() => self.skipWaiting())));
    self.addEventListener('activate', (event) => event.waitUntil(self.clients.claim()));
    self.addEventListener('fetch', (event) => event.respondWith(
      caches.match(event.request).then((cached) => cached ?? fetch(event.request))));`,
};
// A page served from a folder of its own, with no service worker unless its
// files register one.
function servedPage(files) {
  const served = { folder: null, server: null, url: null };
  before(async () => {
    served.folder = await mkdtemp(path.join(tmpdir(), 'served-page-'));
    for (const [name, text] of Object.entries(files)) {
      await writeFile(path.join(served.folder, name), text);
    }
    ({ server: served.server, url: served.url } = await serveFolder(served.folder, 0));
  });
  after(async () => {
    served.server?.close();
    await rm(served.folder, { recursive: true, force: true });
  });
  return served;
}
const caching = servedPage(CACHING_SITE);
// The site's own page would not do for the plain network: its service worker
// may take it over at any moment and answer from its cache.
const plain = servedPage({
  'index.html': '<!doctype html><html lang="en"><title>plain</title><main>plain</main></html>',
});

const size = (page) => page.evaluate(() => [window.innerWidth, window.innerHeight]);

test('a script error on the page reaches the test', async () => {
  const page = await site.browser.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(site.url);
  await page.evaluate(() => { setTimeout(() => { throw new Error('thrown by the page'); }); });
  await page.waitForFunction(() => new Promise((resolve) => {
    setTimeout(() => resolve(true), 50);
  }));
  assert.equal(errors.length, 1);
  assert.match(errors[0], /thrown by the page/);
  await assert.rejects(page.$eval('#no-such-element', (element) => element.id));
  await page.close();
});

test('a page is as large as asked, 1280 by 720 unless told', async () => {
  const plain = await site.browser.newPage();
  await plain.goto(site.url);
  assert.deepEqual(await size(plain), [1280, 720]);
  await plain.close();
  const small = await site.browser.newPage({ viewport: { width: 360, height: 640 }, hasTouch: true });
  await small.goto(site.url);
  assert.deepEqual(await size(small), [360, 640]);
  // Resized, a touch screen's page stays as it was: not reloaded.
  await small.evaluate(() => { window.before = true; });
  await setViewport(small, { width: 800, height: 500 });
  assert.deepEqual(await size(small), [800, 500]);
  assert.equal(await small.evaluate(() => window.before), true);
  await small.close();
});

test('a page is in the colour scheme asked for, light unless told, in a context too', async () => {
  const dark = () => matchMedia('(prefers-color-scheme: dark)').matches;
  const plain = await site.browser.newPage();
  const darkPage = await site.browser.newPage({ colorScheme: 'dark' });
  const context = await newContext(site.browser, { colorScheme: 'dark' });
  const inContext = await context.newPage();
  for (const page of [plain, darkPage, inContext]) await page.goto(site.url);
  assert.deepEqual([await plain.evaluate(dark), await darkPage.evaluate(dark),
    await inContext.evaluate(dark)], [false, true, true]);
  await Promise.all([plain.close(), darkPage.close(), context.close()]);
});

// What the button at the page's top left heard: its events' types, a click's
// with the pointer's type, once it was pressed or tapped.
async function pressedButton(options) {
  const page = await site.browser.newPage(options);
  await page.goto(site.url);
  await page.evaluate(() => {
    const button = document.createElement('button');
    button.id = 'pressed';
    button.textContent = 'press';
    button.style.cssText = 'position: fixed; left: 0; top: 0; z-index: 9';
    window.heard = [];
    button.addEventListener('click', (event) => window.heard.push(`click ${event.pointerType}`));
    button.addEventListener('keydown', (event) => window.heard.push(`key ${event.key}`));
    document.body.append(button);
  });
  return page;
}

test('a tap is a touch that clicks; Space is a key of its own', async () => {
  const touched = await pressedButton({ hasTouch: true, isMobile: true });
  await tap(touched, '#pressed');
  assert.deepEqual(await touched.evaluate(() => window.heard), ['click touch']);
  await touched.close();
  const pressed = await pressedButton();
  await pressed.focus('#pressed');
  await pressed.keyboard.press('Space');
  await pressed.waitForFunction(() => window.heard.length === 2);
  assert.deepEqual(await pressed.evaluate(() => window.heard), ['key  ', 'click ']);
  await pressed.close();
});

test('pages of their own share no storage; pages of one context do', async () => {
  const store = (page) => page.evaluate(() => localStorage.setItem('seen', 'yes'));
  const stored = (page) => page.evaluate(() => localStorage.getItem('seen'));
  const first = await site.browser.newPage();
  await first.goto(site.url);
  await store(first);
  const second = await site.browser.newPage();
  await second.goto(site.url);
  assert.equal(await stored(second), null);
  await Promise.all([first.close(), second.close()]);

  const context = await newContext(site.browser);
  const [one, other] = [await context.newPage(), await context.newPage()];
  await one.goto(site.url);
  await store(one);
  await other.goto(site.url);
  assert.equal(await stored(other), 'yes');
  await context.close();
});

// The status of a request that must reach the network: offline, a browser
// may answer from its cache what it holds.
const status = (page, url) => page.evaluate((wanted) => fetch(wanted, { cache: 'no-store' })
  .then((response) => response.status, () => 'failed'), url);

test('offline cuts the page off the network until it is given back', async () => {
  const page = await site.browser.newPage();
  await page.goto(`${plain.url}index.html`);
  await setOffline(page);
  assert.equal(await status(page, `${plain.url}index.html`), 'failed');
  await setOffline(page, false);
  assert.equal(await status(page, `${plain.url}index.html`), 200);
  await page.close();
});

// A page of the caching site, once its service worker controls it.
async function cachedPage() {
  const page = await site.browser.newPage();
  await page.goto(`${caching.url}index.html`);
  assert.equal(await serviceWorkerScript(page), `${caching.url}worker.js`);
  return page;
}

test('offline, a page controlled by its service worker still loads from its cache', async () => {
  const page = await cachedPage();
  await setOffline(page);
  await page.reload();
  assert.equal(await page.textContent('main'), 'cached');
  await page.close();
});

test('offline cuts the service worker off the network too', {
  skip: skipIn('firefox', 'its offline emulation covers the requests of the page, not '
    + 'those a service worker makes itself'),
}, async () => {
  const page = await cachedPage();
  await setOffline(page);
  assert.equal(await status(page, `${caching.url}index.html?not-cached`), 'failed');
  await page.close();
});

test('axe-core finds an image without a text, unless that rule is off', async () => {
  const page = await site.browser.newPage();
  await page.goto(site.url);
  await page.evaluate(() => {
    const image = document.createElement('img');
    image.id = 'unnamed';
    image.src = 'data:,';
    document.body.append(image);
  });
  const ruleIds = (results) => results.violations.map((violation) => violation.id);
  assert.ok(ruleIds(await axeResults(page, { include: ['#unnamed'] })).includes('image-alt'));
  assert.ok(!ruleIds(await axeResults(page, { include: ['#unnamed'], disableRules: ['image-alt'] }))
    .includes('image-alt'));
  assert.ok(!ruleIds(await axeResults(page, { exclude: ['#unnamed'], tags: ['wcag2a'] }))
    .includes('image-alt'));
  await page.close();
});
