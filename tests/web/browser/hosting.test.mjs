// The site on any static host and offline, in a headless browser
// (browser.mjs): served with no special headers it reloads once and runs its
// programs; after one visit it runs a program never run before with the
// server gone, and reloads; a new version of the site replaces the one kept;
// opened as a file it says how to serve the folder; a module that cannot be
// loaded says so; it has an icon of its own and can be installed. Each test
// serves a copy of the site of its own, on an origin of its own.
//   WEB_SITE=build-web/site [BROWSER_ENGINE=firefox] node --test tests/web/browser/hosting.test.mjs
import assert from 'node:assert/strict';
import { cp, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { after, before, test } from 'node:test';

import { installabilityErrors, launchBrowser, newContext, setOffline, skipIn } from './browser.mjs';
import { serveFolder } from '../../../web/site/serve.mjs';
import { stampWorker } from '../../../web/site/build_stamp.mjs';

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

// A copy of the built site, served; stop() takes the server away.
async function servedCopy(name, options = {}, change = async () => {}) {
  const folder = path.join(root, name);
  await cp(process.env.WEB_SITE, folder, { recursive: true });
  await change(folder);
  const { server, url } = await serveFolder(folder, 0, options);
  servers.push(server);
  const stop = () => new Promise((resolve) => {
    server.close(resolve);
    server.closeAllConnections();
  });
  return { folder, url, stop };
}

// A page in a fresh profile (no worker, no cache, no storage from another
// test) at url.
async function openPage(url) {
  const context = await newContext(browser);
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  await page.goto(url);
  return { context, page };
}

// Waits until the page is cross-origin isolated, its worker answers for it and
// the programs can be chosen.
function waitReady(page) {
  return page.waitForFunction(() => window.crossOriginIsolated
    && navigator.serviceWorker.controller !== null
    && document.querySelector('#program-list button:not([disabled])') !== null,
  null, { timeout: TIMEOUT_MS });
}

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
    await page.waitForSelector('#steps .step-start', { timeout: TIMEOUT_MS });
    assert.match(await page.$eval('#calls', (calls) => calls.textContent), /count_down_from\(5\)/);
    assert.deepEqual(page.errors, []);
    await context.close();
  });

test('a new version of the site replaces the one kept, offline too', async () => {
  const site = await servedCopy('versions', { plain: true });
  const { context, page } = await openPage(site.url);
  await waitReady(page);
  const index = path.join(site.folder, 'index.html');
  const html = await readFile(index, 'utf8');
  // The version is marked where the page's script puts no text of its own.
  await writeFile(index, html.replace('</title>', '</title>\n  <meta name="version" content="two">'));
  await stampWorker(site.folder);
  await page.goto(site.url);
  await page.waitForFunction(() => document.querySelector('meta[name="version"]')?.content === 'two',
    null, { timeout: TIMEOUT_MS });
  await site.stop();
  await setOffline(page);
  await page.goto(site.url);
  await waitReady(page);
  assert.equal(await page.evaluate(() => document.querySelector('meta[name="version"]')?.content), 'two');
  const caches = await page.evaluate(() => caches.keys());
  assert.equal(caches.length, 1, caches.join(', '));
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
