// Debian's Chromium, headless, driven by playwright-core: no browser is ever
// downloaded. The executable is $CHROMIUM, or chromium found on PATH.
// playwright gives each launch a fresh profile folder (--user-data-dir) and
// passes --no-sandbox itself; each new page here gets a fresh context.
import { execFileSync } from 'node:child_process';
import { AxeBuilder } from '@axe-core/playwright';
import { chromium } from 'playwright-core';

import { DEFAULT_LOCALE, DEFAULT_VIEWPORT, PortablePage } from './portable_page.mjs';

const ARGS = ['--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync'];

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
}

class ChromiumPage extends PortablePage {
  constructor(page, ownContext) {
    super(page, ownContext);
    const { keyboard } = page;
    this.keyboard = {
      type: (text, options) => keyboard.type(text, options),
      press: (key, options) => keyboard.press(key, options),
      down: (key) => keyboard.down(key),
      up: (key) => keyboard.up(key),
    };
  }

  goto(url, options) { return this.raw.goto(url, options); }
  reload(options) { return this.raw.reload(options); }
  evaluate(fn, arg) { return this.raw.evaluate(fn, arg); }
  $eval(selector, fn, arg) { return this.raw.$eval(selector, fn, arg); }
  $$eval(selector, fn, arg) { return this.raw.$$eval(selector, fn, arg); }
  click(selector, options) { return this.raw.click(selector, options); }
  focus(selector) { return this.raw.focus(selector); }
  waitForFunction(fn, arg, options) { return this.raw.waitForFunction(fn, arg, options); }
  screenshot(options) { return this.raw.screenshot(options); }

  // 'request' is every request of the page's context, its workers' too.
  on(event, handler) {
    (event === 'request' ? this.raw.context() : this.raw).on(event, handler);
  }
}

// locale: the browser's preferred language, English unless asked.
const contextOptions = ({ viewport = DEFAULT_VIEWPORT, deviceScaleFactor, hasTouch, isMobile,
  colorScheme = 'light', locale = DEFAULT_LOCALE } = {}) => ({
  viewport, deviceScaleFactor, hasTouch, isMobile, colorScheme, locale,
});

class ChromiumContext {
  constructor(context) { this.raw = context; }
  async newPage() { return new ChromiumPage(await this.raw.newPage()); }
  close() { return this.raw.close(); }
}

class ChromiumBrowser {
  constructor(browser) { this.raw = browser; }
  // A context made for the page and closed with it, not playwright's own
  // page-with-context, in which axe-core cannot open the page it needs.
  async newPage(options) {
    const context = await this.raw.newContext(contextOptions(options));
    return new ChromiumPage(await context.newPage(), context);
  }

  async newContext(options) {
    return new ChromiumContext(await this.raw.newContext(contextOptions(options)));
  }

  close() { return this.raw.close(); }
}

// options: as launchBrowser's (browser.mjs); Chromium always suspends.
export async function launch({ hostName = null } = {}) {
  const hostRule = hostName === null ? [] : [`--host-resolver-rules=MAP ${hostName} 127.0.0.1`];
  const browser = await chromium.launch({
    executablePath: chromiumPath(), headless: true, args: [...ARGS, ...hostRule],
  });
  return new ChromiumBrowser(browser);
}

export function setViewport(page, size) {
  return page.raw.setViewportSize(size);
}

// Offline for the page's whole context: its workers and service worker too.
export function setOffline(page, offline) {
  return page.raw.context().setOffline(offline);
}

// A touch on the element's middle; the page needs hasTouch.
export function tap(page, selector) {
  return page.raw.tap(selector);
}

// What the browser finds missing for the page to be installed as an app,
// by the names it gives them, but that the test's profile is a private one.
export async function installabilityErrors(page) {
  const session = await page.raw.context().newCDPSession(page.raw);
  const { installabilityErrors: errors } = await session.send('Page.getInstallabilityErrors');
  return errors.map((error) => error.errorId).filter((id) => id !== 'in-incognito');
}

// The storage the page's origin may use, in bytes, from now on: the
// browser's own quota, as a full disk would leave it. The quota holds while
// the protocol's session that set it is open, and is lost when the page it
// is attached to navigates: it is set from a blank page of the context of
// its own, closed with the context. (The page's own estimate() does not
// show it; a write past it fails.)
export async function limitStorage(page, bytes) {
  const context = page.raw.context();
  const holder = await context.newPage();
  const session = await context.newCDPSession(holder);
  const { origin } = new URL(page.raw.url());
  await session.send('Storage.overrideQuotaForOrigin', { origin, quotaSize: bytes });
}

export function axeResults(page,
  { include = [], exclude = [], tags = [], disableRules = [] } = {}) {
  let builder = new AxeBuilder({ page: page.raw });
  for (const selector of include) builder = builder.include(selector);
  for (const selector of exclude) builder = builder.exclude(selector);
  if (tags.length > 0) builder = builder.withTags(tags);
  if (disableRules.length > 0) builder = builder.disableRules(disableRules);
  return builder.analyze();
}
