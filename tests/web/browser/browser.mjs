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
// serviceWorkerScript, axeResults, installabilityErrors. A test that cannot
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
export function launchBrowser() {
  return engine.launch();
}

// For a test file: serves the site in WEB_SITE and launches the browser before
// its tests, closes both after them. The object's url and browser are set
// once the tests run.
export function siteInBrowser() {
  const shared = { url: null, browser: null, server: null };
  before(async () => {
    ({ server: shared.server, url: shared.url } = await serveFolder(process.env.WEB_SITE, 0));
    shared.browser = await launchBrowser();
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
