// The browser the page's tests run in: headless Chromium or Firefox, chosen by
// BROWSER_ENGINE (chromium, the default, or firefox); tests/CMakeLists.txt
// runs every browser test file once in each. A test file imports from here
// only, never an engine's driver, and so runs unchanged in either:
//
//   const site = siteInBrowser();                 // serves WEB_SITE, launches
//   const page = await site.browser.newPage();    // fresh context; { viewport }
//   await page.goto(site.url);
//
// A page offers what playwright's page offers under these names, and nothing
// else: goto, reload, evaluate(fn, arg), $eval, $$eval, keyboard.type, press
// ("Control+C"), down, up, click(selector), focus(selector),
// waitForFunction(fn, arg, { timeout, polling }), screenshot, close,
// on('pageerror' | 'console' | 'request'), and textContent, getAttribute,
// isDisabled, waitForSelector (present, shown or not), waitForTimeout; keys
// by playwright's names ("Space", "Shift", "ArrowDown"). What differs between
// the engines is a helper below: setViewport, newContext, tap, setOffline,
// serviceWorkerScript, axeResults, installabilityErrors, limitStorage. A test that cannot
// hold in one engine is skipped there with its reason:
// test(name, { skip: skipIn(...) }).
import { after, before } from 'node:test';

import { serveFolder } from '../../../web/site/serve.mjs';

// Only the chosen engine's driver is loaded.
const ENGINES = {
  chromium: () => import('./engines/chromium.mjs'),
  firefox: () => import('./engines/firefox.mjs'),
};

export const ENGINE = process.env.BROWSER_ENGINE || 'chromium';
if (!(ENGINE in ENGINES)) {
  const names = Object.keys(ENGINES).join(', ');
  throw new Error(`BROWSER_ENGINE is ${ENGINE}; it must be one of ${names}`);
}
const engine = await ENGINES[ENGINE]();

// The browser: browser.newPage(options), browser.newContext(options) (its
// pages share storage and service workers), browser.close(). options:
// { viewport: { width, height }, deviceScaleFactor, hasTouch, isMobile,
// colorScheme: 'light' or 'dark', locale: the preferred language }, 1280 by 720,
// light and en-US by default.
// launchOptions: { hostName: a name that leads to 127.0.0.1, as a school's
// server's does; promiseIntegration: false turns WebAssembly's suspending
// off, in an engine that can (engineTurnsOffSuspending) }.
export function launchBrowser(launchOptions) {
  return engine.launch(launchOptions);
}

// Whether launchBrowser can turn the suspending of WebAssembly off.
export const engineTurnsOffSuspending = ENGINE === 'firefox';

// For a test file: serves the site in WEB_SITE and launches the browser before
// its tests, closes both after them. The object's url and browser are set
// once the tests run. hostName: the site is served plain (without the
// isolating headers) and reached under that name, as from a school's server
// over plain http, where the page is not a secure context; WEB_HOST_NAME
// gives one to every test file that names none. launchOptions: as
// launchBrowser's.
export function siteInBrowser({ hostName = process.env.WEB_HOST_NAME || null,
  launchOptions = {} } = {}) {
  const shared = { url: null, browser: null, server: null };
  before(async () => {
    const served = await serveFolder(process.env.WEB_SITE, 0, { plain: hostName !== null });
    shared.server = served.server;
    const url = new URL(served.url);
    if (hostName !== null) url.hostname = hostName;
    shared.url = url.href;
    shared.browser = await launchBrowser({ ...launchOptions, hostName });
  });
  after(async () => {
    await shared.browser?.close();
    shared.server?.close();
  });
  return shared;
}

// The skip option of a test that cannot hold in this engine: the reason there,
// false elsewhere.
export function skipIn(engineName, reason) {
  if (!(engineName in ENGINES)) throw new Error(`no engine ${engineName}`);
  return ENGINE === engineName ? `${engineName}: ${reason}` : false;
}

// The terminal's rows as the page shows them, trailing blanks cut.
export function terminalRows(page) {
  return page.$$eval('#terminal .xterm-rows > div',
    (rows) => rows.map((row) => row.textContent.replace(/\u00a0/g, ' ').trimEnd()));
}

export function setViewport(page, { width, height }) {
  return engine.setViewport(page, { width, height });
}

// A touch on the element's middle, as a finger's on a touch screen; the
// page was opened with hasTouch.
export function tap(page, selector) {
  return engine.tap(page, selector);
}

// page.errors: the page's script errors from now on, each its message.
export function gatherErrors(page) {
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  return page;
}

// A context of its own, as a second visitor's profile: context.newPage(options),
// context.close().
export function newContext(browser, options) {
  return browser.newContext(options);
}

// Cuts the page off the network, or gives it back (offline false). In
// Chromium the page's service worker is cut off too; in Firefox only the
// page's own requests are (browser_layer.test.mjs shows both).
export function setOffline(page, offline = true) {
  return engine.setOffline(page, offline);
}

// The script URL of the service worker that controls the page, once one does.
export async function serviceWorkerScript(page, { timeout } = {}) {
  await page.waitForFunction(() => navigator.serviceWorker?.controller != null, undefined,
    { timeout });
  return page.evaluate(() => navigator.serviceWorker.controller.scriptURL);
}

// axe-core's findings on the page as it is now: { violations, passes, ... }.
// options: { include, exclude: [selector], tags: ['wcag2a', ...], disableRules: [id] }.
export function axeResults(page, options) {
  return engine.axeResults(page, options);
}

// What the browser finds missing for the page to be installed as an app, by
// its own names; only an engine that can say has it.
export function installabilityErrors(page) {
  if (engine.installabilityErrors === undefined) {
    throw new Error(`${ENGINE} cannot tell whether a page can be installed`);
  }
  return engine.installabilityErrors(page);
}

// Whether this engine can limit an origin's storage (limitStorage).
export const CAN_LIMIT_STORAGE = engine.limitStorage !== undefined;

// Limits the storage of the origin of the page's document to bytes, from now
// on; only an engine that can emulate a quota has it.
export function limitStorage(page, bytes) {
  if (!CAN_LIMIT_STORAGE) throw new Error(`${ENGINE} cannot limit an origin's storage`);
  return engine.limitStorage(page, bytes);
}
