// The site on any static host and offline, in a headless browser
// (browser.mjs): served with no special headers it reloads once and runs its
// programs; after one visit it runs a program never run before with the
// server gone, and reloads; a new version of the site replaces the one kept;
// two copies of the site on one origin keep a cache each; a cache emptied is
// filled again; a file the server lacks, or storage too small, is said in
// words while the page runs; an entry put into the cache by another page of
// the origin is never served; opened as a file it says how to serve the
// folder; a module that cannot be loaded says so; it has an icon of its own
// and can be installed. Each test serves a copy of the site of its own, on an
// origin of its own.
//   WEB_SITE=build-web/site [BROWSER_ENGINE=firefox] node --test tests/web/browser/hosting.test.mjs
import assert from 'node:assert/strict';
import { cp, mkdtemp, readFile, rm, stat, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { after, before, test } from 'node:test';

import { CAN_LIMIT_STORAGE, gatherErrors, installabilityErrors, launchBrowser, limitStorage,
  newContext, setOffline, skipIn } from './browser.mjs';
import { serveFolder } from '../../../web/site/serve.mjs';
import { stampWorker } from '../../../web/site/build_stamp.mjs';
import { say } from '../../../web/shared/words.js';

const TIMEOUT_MS = 20_000;

let browser;
let root;
// Every copy's server, stopped after the tests should one of them fail first.
const servers = [];

before(async () => {
  browser = await launchBrowser();
  root = await mkdtemp(path.join(tmpdir(), 'hosting-test-'));
});

after(async () => {
  for (const server of servers) server.close();
  await browser?.close();
  await rm(root, { recursive: true, force: true });
});

// Copies of the built site in the folders named (a path below one folder,
// '' for that folder itself), served from that folder; change(folder) may
// alter each copy first. stop() takes the server away.
async function servedSites(name, folders, options = {}, change = async () => {}) {
  const parent = path.join(root, name);
  for (const folder of folders) {
    await cp(process.env.WEB_SITE, path.join(parent, folder), { recursive: true });
    await change(path.join(parent, folder));
  }
  const { server, url } = await serveFolder(parent, 0, options);
  servers.push(server);
  const stop = () => new Promise((resolve) => {
    server.close(resolve);
    server.closeAllConnections();
  });
  return { folder: parent, url, stop };
}

// A copy of the built site, served.
const servedCopy = (name, options, change) => servedSites(name, [''], options, change);

// The files of the copy in folder as its build stamped them: { path: hash }.
async function stampedFiles(folder) {
  const worker = await readFile(path.join(folder, 'service_worker.js'), 'utf8');
  return JSON.parse(worker.match(/^const SITE = (.*);$/m)[1]).files;
}

// Waits until every cache of the origin holds count entries. (It asks the
// page again and again: a wait's condition in the page cannot wait on a
// promise in every engine.)
async function waitCachesHold(page, count) {
  const deadline = Date.now() + TIMEOUT_MS;
  const sizes = () => page.evaluate(async () => Promise.all((await caches.keys())
    .map(async (name) => (await (await caches.open(name)).keys()).length)));
  for (let held = await sizes(); held.length === 0 || held.some((size) => size !== count);
    held = await sizes()) {
    assert.ok(Date.now() < deadline, `the caches hold ${held.join(', ')} entries, not ${count}`);
    await page.waitForTimeout(100);
  }
}

// Waits until the page's note is in view and holds words; gives its text.
async function waitNote(page, words) {
  await page.waitForFunction((wanted) => {
    const note = document.getElementById('site-note');
    return !note.hidden && note.textContent.includes(wanted);
  }, words, { timeout: TIMEOUT_MS });
  return page.$eval('#site-note', (note) => note.textContent);
}

// A page in a fresh profile (no worker, no cache, no storage from another
// test) at url.
async function openPage(url, options = {}) {
  const context = await newContext(browser, options);
  const page = await context.newPage();
  gatherErrors(page);
  await page.goto(url);
  return { context, page };
}

// Waits until the page is cross-origin isolated, its worker answers for it and
// the programs can be chosen.
// While a load is under way Firefox may run the test in a document with no
// service worker container at all; that document is not ready either.
function waitReady(page) {
  return page.waitForFunction(() => window.crossOriginIsolated
    && (navigator.serviceWorker?.controller ?? null) !== null
    && document.querySelector('#program-list button:not([disabled])') !== null,
  null, { timeout: TIMEOUT_MS });
}

// Waits until the Steps panel, loaded after the first prompt, is in.
const waitStepsLoaded = (page) => page.waitForSelector('#steps .step-start', { timeout: TIMEOUT_MS });

// Waits until the terminal's last row that holds text is wanted, or ends
// with it (a prompt).
function waitLastRow(page, wanted, { whole = false } = {}) {
  return page.waitForFunction(([text, exact]) => {
    const rows = [...document.querySelectorAll('#terminal .xterm-rows > div')]
      .map((row) => row.textContent.replace(/\u00a0/g, ' ').trimEnd()).filter((row) => row !== '');
    return rows.length > 0 && (exact ? rows.at(-1) === text : rows.at(-1).endsWith(text));
  }, [wanted, whole], { timeout: TIMEOUT_MS });
}

const runState = (page) => page.$eval('#run-state', (state) => state.textContent);

// Runs program with the answers typed at its prompts, and checks that it
// shows result and ends normally.
async function runProgram(page, program, answers, result) {
  await page.click(`#program-list button[data-program="${program}"]`);
  for (const [prompt, value] of answers) {
    await waitLastRow(page, prompt.trimEnd());
    await page.keyboard.type(value);
    await page.keyboard.press('Enter');
  }
  await waitLastRow(page, result, { whole: true });
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.querySelector('#run-state').dataset.running === 'false',
    null, { timeout: TIMEOUT_MS });
  assert.equal(await runState(page), 'ended normally');
}

// Makes the copy in folder a new version of the site: it is marked "two"
// where the page's script puts no text of its own (isVersionTwo).
async function stampVersionTwo(folder) {
  const index = path.join(folder, 'index.html');
  const html = await readFile(index, 'utf8');
  await writeFile(index, html.replace('</title>', '</title>\n  <meta name="version" content="two">'));
  await stampWorker(folder);
}

// Run in the page: whether it is the version stampVersionTwo made.
const isVersionTwo = () => document.querySelector('meta[name="version"]')?.content === 'two';

const POWER = ['power', [['...baza: ', '2'], ['...eksponent: ', '15']], '-32768'];
const GCD = ['gcd', [['x: ', '12'], ['y: ', '-18']], '-6'];

test('served with no special headers, the page reloads once and runs a program', async () => {
  const site = await servedCopy('plain', { plain: true });
  const { context, page } = await openPage(site.url);
  await waitReady(page);
  assert.equal(await page.evaluate(() => performance.getEntriesByType('navigation')[0].type),
    'reload');
  assert.equal(await page.$eval('#site-note', (note) => note.hidden), true);
  await runProgram(page, ...GCD);
  assert.deepEqual(page.errors, []);
  await context.close();
  await site.stop();
});

test('after one visit, with the server gone, a program not run before runs, and a reload works',
  async () => {
    const site = await servedCopy('offline', { plain: true });
    const { context, page } = await openPage(site.url);
    await waitReady(page);
    await site.stop();
    await setOffline(page);
    await runProgram(page, ...POWER);
    await page.goto(site.url);
    await waitReady(page);
    await runProgram(page, 'count_down', [['...do: ', '5']], '54321');
    // The modules loaded after the first prompt come from the kept site too.
    await waitStepsLoaded(page);
    assert.match(await page.$eval('#calls', (calls) => calls.textContent), /count_down_from\(5\)/);
    assert.deepEqual(page.errors, []);
    await context.close();
  });

test('a page the kept site lacks, asked for offline, is said not available in the reader\'s language',
  async () => {
    // The last a page whose name holds what a text's replacement would read as a pattern.
    const cases = [['en-US', '', '', 'en'], ['hr-HR', '', '', 'hr'], ['en-US', '', '?lang=hr', 'hr'],
      ['en-US', 'gone$&.html', '', 'en']];
    for (const [index, [locale, name, link, lang]] of cases.entries()) {
      const site = await servedCopy(`no-page-${index}`, { plain: true });
      const { context, page } = await openPage(site.url, { locale });
      await waitReady(page);
      await site.stop();
      await setOffline(page);
      await page.evaluate(async () => {
        for (const name of await caches.keys()) {
          const cache = await caches.open(name);
          for (const request of await cache.keys()) {
            if (/\/(index\.html)?$/.test(request.url)) await cache.delete(request);
          }
        }
      });
      await page.goto(`${site.url}${name}${link}`);
      const path = new URL(`${site.url}${name}`).pathname;
      assert.equal(await page.evaluate(() => document.body.textContent.trim()),
        say('site.notOffline', { path }, lang), `${locale} ${link}`);
      await context.close();
    }
  });

test('a new version of the site replaces the one kept, offline too', async () => {
  const site = await servedCopy('versions', { plain: true });
  const { context, page } = await openPage(site.url);
  await waitReady(page);
  await stampVersionTwo(site.folder);
  await page.goto(site.url);
  await page.waitForFunction(isVersionTwo, null, { timeout: TIMEOUT_MS });
  await site.stop();
  await setOffline(page);
  await page.goto(site.url);
  await waitReady(page);
  assert.ok(await page.evaluate(isVersionTwo));
  const caches = await page.evaluate(() => caches.keys());
  assert.equal(caches.length, 1, caches.join(', '));
  await runProgram(page, ...GCD);
  await context.close();
});

test('two copies of the site on one origin keep a cache each, offline too, and each is '
  + 'isolated after the other in one tab', async () => {
  const site = await servedSites('classes', ['a', 'b'], { plain: true });
  const { context, page } = await openPage(`${site.url}a/`);
  // Each page is left once what it loads after its first prompt is in, so
  // that no load is cut short.
  await waitReady(page);
  await waitStepsLoaded(page);
  await page.goto(`${site.url}b/`);
  await waitReady(page);
  await waitStepsLoaded(page);
  await site.stop();
  await setOffline(page);
  for (const [folder, program] of [['a', GCD], ['b', POWER]]) {
    await page.goto(`${site.url}${folder}/`);
    await waitReady(page);
    await runProgram(page, ...program);
    await waitStepsLoaded(page);
  }
  const names = await page.evaluate(() => caches.keys());
  assert.equal(names.length, 2, names.join(', '));
  assert.deepEqual(page.errors, []);
  await context.close();
});

test('a cache emptied is filled again on the next visit online, and the page then works offline',
  async () => {
    const site = await servedCopy('emptied', { plain: true });
    const files = Object.keys(await stampedFiles(site.folder));
    const { context, page } = await openPage(site.url);
    await waitReady(page);
    await page.evaluate(async () => {
      for (const name of await caches.keys()) await caches.delete(name);
    });
    await page.reload();
    await waitReady(page);
    await waitCachesHold(page, files.length + 1);  // and the folder's own address
    await site.stop();
    await setOffline(page);
    await page.goto(site.url);
    await waitReady(page);
    await runProgram(page, ...POWER);
    await context.close();
  });

// The words a page shows when the server lacks programs/gcd.wasm.
const GCD_MISSING = "The server did not send the page's file programs/gcd.wasm (it answered 404).";

test('a file the server lacks is said in words, and the page runs while the server is there',
  async () => {
    for (const [name, options] of [['lacking-plain', { plain: true }], ['lacking-isolated', {}]]) {
      const site = await servedCopy(name, options,
        (folder) => rm(path.join(folder, 'programs', 'gcd.wasm')));
      const { context, page } = await openPage(site.url);
      await waitReady(page);
      const note = await waitNote(page, GCD_MISSING);
      assert.match(note, /So the page is not kept for use offline: it runs while the server can be reached/,
        name);
      await runProgram(page, ...POWER);
      assert.deepEqual(page.errors, [], name);
      await context.close();
      await site.stop();
    }
  });

test('a new version that the server has only in part leaves the version kept in use, and says so',
  async () => {
    const site = await servedCopy('part-version', { plain: true });
    const { context, page } = await openPage(site.url);
    await waitReady(page);
    await stampVersionTwo(site.folder);
    await rm(path.join(site.folder, 'programs', 'gcd.wasm'));
    await page.goto(site.url);
    const note = await waitNote(page, GCD_MISSING);
    assert.match(note, /So a new version of the page could not be kept: the page runs the version kept before/);
    await site.stop();
    await setOffline(page);
    await page.goto(site.url);
    await waitReady(page);
    assert.equal(await page.evaluate(isVersionTwo), false);
    await runProgram(page, ...GCD);
    await context.close();
  });

// The bytes of the site's files, the folder's own address counted again.
async function siteBytes(folder) {
  let bytes = (await stat(path.join(folder, 'index.html'))).size;
  for (const file of Object.keys(await stampedFiles(folder))) {
    bytes += (await stat(path.join(folder, file))).size;
  }
  return bytes;
}

// For an engine that cannot emulate a small quota for one origin (Firefox's
// storage limits are settings of the whole browser, with a floor far above
// the site's size): the copy's worker gets a cache whose put fails as the
// browser's does once the origin's cached bodies would pass bytes.
async function failPutsPast(folder, bytes) {
  const worker = path.join(folder, 'service_worker.js');
  const limited = `{
  const put = Cache.prototype.put;
  const size = async (response) => (await response.clone().arrayBuffer()).byteLength;
  Cache.prototype.put = async function limitedPut(request, response) {
    let used = await size(response);
    for (const name of await caches.keys()) {
      for (const held of await (await caches.open(name)).matchAll()) used += await size(held);
    }
    if (used > ${bytes}) throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
    return put.call(this, request, response);
  };
}
`;
  await writeFile(worker, limited + await readFile(worker, 'utf8'));
}

// Storage for share times one version of the site in folder, from now on,
// for the page's origin: the engine's own quota where it can set one (one
// version counted as the storage the origin uses now, or the site's bytes
// while it holds less), else the worker's put made to fail (failPutsPast).
async function limitTo(page, folder, share) {
  if (CAN_LIMIT_STORAGE) {
    const { usage } = await page.evaluate(() => navigator.storage.estimate());
    await limitStorage(page, Math.round(Math.max(usage, await siteBytes(folder)) * share));
  } else {
    await failPutsPast(folder, Math.round(await siteBytes(folder) * share));
    await stampWorker(folder);
  }
}

test('with room for one version, a new one replaces the one kept; with room for none, '
  + 'the page runs and says so', async () => {
  const site = await servedCopy('room', { plain: true });
  const { context, page } = await openPage(site.url);
  await waitReady(page);
  await limitTo(page, site.folder, 1.5);
  await stampVersionTwo(site.folder);
  await page.goto(site.url);
  await page.waitForFunction(isVersionTwo, null, { timeout: TIMEOUT_MS });
  await waitReady(page);
  assert.equal((await page.evaluate(() => caches.keys())).length, 1);
  await site.stop();
  await setOffline(page);
  await page.goto(site.url);
  await waitReady(page);
  assert.ok(await page.evaluate(isVersionTwo));
  await context.close();

  const small = await servedCopy('no-room', { plain: true });
  const fresh = await newContext(browser);
  const smallPage = await fresh.newPage();
  await smallPage.goto(`${small.url}page/page.css`);  // the origin, before the site's worker
  await limitTo(smallPage, small.folder, 0.5);
  await smallPage.goto(small.url);
  await waitReady(smallPage);
  await waitNote(smallPage, 'The browser gave this site too little storage room to keep the page');
  await runProgram(smallPage, ...GCD);
  await fresh.close();
  await small.stop();
});

test('an entry that another page of the origin put into the site\'s cache is never served',
  async () => {
    const site = await servedSites('shared-space', ['a'], { plain: true });
    await writeFile(path.join(site.folder, 'outside.html'),
      '<!doctype html><html lang="en"><title>outside</title></html>');
    const { context, page } = await openPage(`${site.url}a/`);
    await waitReady(page);
    const poison = (address) => page.evaluate(async (target) => {
      for (const name of await caches.keys()) {
        await (await caches.open(name)).put(target, new Response(
          '<!doctype html><title>POISONED</title>', { headers: { 'Content-Type': 'text/html' } }));
      }
    }, address);
    await page.goto(`${site.url}outside.html`);
    await poison(`${site.url}a/`);
    await page.goto(`${site.url}a/`);
    await waitReady(page);
    assert.doesNotMatch(await page.evaluate(() => document.title), /POISONED/);
    await page.goto(`${site.url}outside.html`);
    await poison(`${site.url}a/`);
    await site.stop();
    await setOffline(page);
    await page.goto(`${site.url}a/`);
    await waitReady(page);
    assert.doesNotMatch(await page.evaluate(() => document.title), /POISONED/);
    await runProgram(page, ...GCD);
    await context.close();
  });

test('opened as a file, the page says how to serve its folder', async () => {
  const { context, page } = await openPage(pathToFileURL(path.join(process.env.WEB_SITE, 'index.html')).href);
  await page.waitForFunction(() => !document.getElementById('site-note').hidden, null,
    { timeout: TIMEOUT_MS });
  const note = await page.$eval('#site-note', (element) => element.textContent);
  assert.ok(note.includes(`cd '${path.resolve(process.env.WEB_SITE)}/' && python3 -m http.server`), note);
  assert.match(note, /open http:\/\/localhost:8000\//);
  await context.close();
});

// The note's catalog is loaded only then, as a plain script: the page's
// modules have the catalogs in a file of their own.
test("a page whose script cannot load says so in its reader's language", async () => {
  const site = await servedCopy('no-script', {}, (folder) => rm(path.join(folder, 'page', 'page.js')));
  for (const [locale, lang] of [['en-US', 'en'], ['hr-HR', 'hr']]) {
    const { context, page } = await openPage(site.url, { locale });
    await waitNote(page, say('note.noScript', {}, lang));
    assert.equal(await page.$eval('#site-note', (note) => note.lang), lang);
    await context.close();
  }
  await site.stop();
});

test('a module that cannot be loaded ends the run with a note that says so', async () => {
  const site = await servedCopy('missing', {},
    (folder) => rm(path.join(folder, 'programs', 'gcd.wasm')));
  const { context, page } = await openPage(`${site.url}#gcd`);
  await page.waitForFunction(() => document.querySelector('#run-state').dataset.running === 'false',
    null, { timeout: TIMEOUT_MS });
  const words = 'not started: the program\'s module programs/gcd.wasm could not be loaded '
    + '(the server answered 404). Reload the page to try again.';
  assert.equal(await runState(page), words);
  await waitLastRow(page, words.slice(-20));
  assert.deepEqual(page.errors, []);
  await context.close();
  await site.stop();
});

test('the page has a manifest with an icon of its own', async () => {
  const site = await servedCopy('manifest', { plain: true });
  const { context, page } = await openPage(site.url);
  await waitReady(page);
  const icon = await page.evaluate(async () => {
    const manifest = await (await fetch(document.querySelector('link[rel="manifest"]').href)).json();
    const image = new Image();
    image.src = new URL(manifest.icons[0].src, document.baseURI).href;
    await image.decode();
    return { name: manifest.name, width: image.naturalWidth };
  });
  assert.deepEqual(icon, { name: 'Recursion exercises', width: 512 });
  await context.close();
  await site.stop();
});

test('the page can be installed', {
  skip: skipIn('firefox', 'it installs no page as an app, so it has no check to ask'),
}, async () => {
  const site = await servedCopy('install', { plain: true });
  const { context, page } = await openPage(site.url);
  await waitReady(page);
  assert.deepEqual(await installabilityErrors(page), []);
  await context.close();
  await site.stop();
});
