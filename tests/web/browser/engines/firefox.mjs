// Debian's Firefox ESR, headless, driven by puppeteer-core over WebDriver BiDi:
// no browser or driver is ever downloaded. The executable is $FIREFOX, or
// firefox-esr found on PATH. puppeteer gives each launch a fresh profile; each
// new page here gets a fresh browser context of its own, as playwright's do,
// so that no storage or service worker passes from one page to the next.
// The page wrapper takes playwright's argument order and key names. A colour
// scheme is a setting of the whole browser in Firefox: pages asked for in
// another scheme open in a second browser launched with it.
import { execFileSync } from 'node:child_process';
import { readFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import puppeteer from 'puppeteer-core';

import { DEFAULT_LOCALE, DEFAULT_TIMEOUT_MS, DEFAULT_VIEWPORT, PortablePage } from './portable_page.mjs';

const MODIFIERS = ['Control', 'Shift', 'Alt', 'Meta'];
// playwright's wait names where puppeteer's differ.
const WAIT_UNTIL = new Map([['networkidle', 'networkidle0'], ['commit', 'domcontentloaded']]);
// playwright's key names where puppeteer's differ.
const KEY_NAMES = new Map([['Space', ' ']]);
const keyName = (key) => KEY_NAMES.get(key) ?? key;
// The preference that sets prefers-color-scheme for the pages' content.
const SCHEME_PREFERENCE = 'layout.css.prefers-color-scheme.content-override';
const SCHEME_VALUES = { dark: 0, light: 1 };

const json = (value) => (value === undefined ? 'undefined' : JSON.stringify(value));

// An expression for the page: the elements that selector matches as `found`
// (at least one, or an error, when required), then the call on them.
function onElements(selector, call, { required }) {
  return `(() => {
    const found = [...document.querySelectorAll(${JSON.stringify(selector)})];
    if (${required} && found.length === 0) {
      throw new Error(${JSON.stringify(`no element matches ${selector}`)});
    }
    return ${call};
  })()`;
}

// In the page: the middle of the element to click, or null while it is not
// ready, and a guard that lets only presses on the element through.
function aimAt(selector) {
  const element = document.querySelector(selector);
  if (element === null || element.disabled === true) return null;
  element.scrollIntoView({ block: 'nearest', inline: 'nearest' });
  const box = element.getBoundingClientRect();
  const x = box.x + box.width / 2;
  const y = box.y + box.height / 2;
  const place = `${box.x},${box.y},${box.width},${box.height}`;
  const steady = window.lastAimed === place;
  window.lastAimed = place;
  if (!steady || box.width === 0 || box.height === 0) return null;
  if (!element.contains(document.elementFromPoint(x, y))) return null;
  const guard = {
    missed: false, events: ['pointerdown', 'mousedown', 'pointerup', 'mouseup', 'click'],
  };
  guard.listener = (event) => {
    if (element.contains(event.target)) return;
    guard.missed = true;
    event.preventDefault();
    event.stopImmediatePropagation();
  };
  for (const name of guard.events) window.addEventListener(name, guard.listener, true);
  window.clickGuard = guard;
  return { x, y };
}

// In the page: removes the guard; whether the click reached the element.
function disarm() {
  const guard = window.clickGuard;
  if (guard === undefined) return true;
  for (const name of guard.events) window.removeEventListener(name, guard.listener, true);
  delete window.clickGuard;
  delete window.lastAimed;
  return !guard.missed;
}

function firefoxPath() {
  if (process.env.FIREFOX) return process.env.FIREFOX;
  return execFileSync('sh', ['-c', 'command -v firefox-esr'], { encoding: 'utf8' }).trim();
}

const gotoOptions = ({ waitUntil, timeout } = {}) =>
  ({ waitUntil: WAIT_UNTIL.get(waitUntil) ?? waitUntil, timeout });

// "Control+C" as playwright writes it: the modifiers held around the key.
function splitChord(chord) {
  const held = [];
  let key = chord;
  for (;;) {
    const modifier = MODIFIERS.find((name) => key.startsWith(`${name}+`)
      && key.length > name.length + 1);
    if (modifier === undefined) return { held, key };
    held.push(modifier);
    key = key.slice(modifier.length + 1);
  }
}

class FirefoxPage extends PortablePage {
  constructor(page, ownContext) {
    super(page, ownContext);
    const { keyboard } = page;
    this.keyboard = {
      type: (text, options) => keyboard.type(text, options),
      press: async (chord, options) => {
        const { held, key } = splitChord(chord);
        for (const modifier of held) await keyboard.down(modifier);
        await keyboard.press(keyName(key), options);
        for (const modifier of held.reverse()) await keyboard.up(modifier);
      },
      down: (key) => keyboard.down(keyName(key)),
      up: (key) => keyboard.up(keyName(key)),
    };
  }

  goto(url, options) { return this.raw.goto(url, gotoOptions(options)); }
  reload(options) { return this.raw.reload(gotoOptions(options)); }
  evaluate(fn, arg) { return this.raw.evaluate(fn, arg); }

  // Element handles cost a round trip each over BiDi: the element lookups,
  // the call and its arguments (JSON) go to the page as one expression.
  $eval(selector, fn, arg) {
    const call = `(${fn})(found[0], ${json(arg)})`;
    return this.raw.evaluate(onElements(selector, call, { required: true }));
  }

  $$eval(selector, fn, arg) {
    const call = `(${fn})(found, ${json(arg)})`;
    return this.raw.evaluate(onElements(selector, call, { required: false }));
  }

  focus(selector) {
    return this.raw.evaluate(onElements(selector, 'found[0].focus()', { required: true }));
  }

  // Clicks the element's middle once it is shown, enabled, in view and in
  // the same place on two frames, as playwright's click does; a press that
  // lands elsewhere, because the page moved the element in between, is kept
  // from the page and the click tried again.
  click(selector, { button, clickCount, delay, timeout } = {}) {
    return this.pressOn(selector, (x, y) => this.raw.mouse.click(x, y,
      { button, count: clickCount, delay }), timeout);
  }

  // A touch on the element's middle, aimed as a click is.
  tap(selector, { timeout } = {}) {
    return this.pressOn(selector, (x, y) => this.raw.touchscreen.tap(x, y), timeout);
  }

  async pressOn(selector, press, timeout = DEFAULT_TIMEOUT_MS) {
    const deadline = Date.now() + timeout;
    for (;;) {
      const point = await this.waitForFunction(aimAt, selector,
        { timeout: Math.max(deadline - Date.now(), 1) });
      const { x, y } = await point.jsonValue();
      await press(x, y);
      // A click that loaded another document took the guard with it.
      if (await this.raw.evaluate(disarm).catch(() => true)) return;
    }
  }

  waitForFunction(fn, arg, { timeout = DEFAULT_TIMEOUT_MS, polling = 'raf' } = {}) {
    return this.raw.waitForFunction(fn, { timeout, polling }, arg);
  }

  async screenshot(options) { return Buffer.from(await this.raw.screenshot(options)); }
  on(event, handler) { this.raw.on(event, handler); }
}

async function openPage(context, { viewport = DEFAULT_VIEWPORT, deviceScaleFactor = 1,
  hasTouch = false, isMobile = false } = {}, ownContext = null) {
  const page = await context.newPage();
  await page.setViewport({ ...viewport, deviceScaleFactor, hasTouch, isMobile });
  return new FirefoxPage(page, ownContext);
}

class FirefoxContext {
  constructor(context, options) { this.raw = context; this.options = options; }
  newPage() { return openPage(this.raw, this.options); }
  close() { return this.raw.close(); }
}

// The preferences of launch()'s options (browser.mjs's launchBrowser) and
// of the preferred languages, which Firefox takes once for the whole browser.
function preferences({ hostName = null, promiseIntegration = true } = {}, locale = DEFAULT_LOCALE) {
  return {
    'intl.accept_languages': locale,
    ...(hostName === null ? {} : { 'network.dns.localDomains': hostName }),
    ...(promiseIntegration ? {} : { 'javascript.options.wasm_js_promise_integration': false }),
  };
}

function launchInScheme(colorScheme, options, locale) {
  if (!(colorScheme in SCHEME_VALUES)) throw new Error(`no colour scheme ${colorScheme}`);
  return puppeteer.launch({
    browser: 'firefox', executablePath: firefoxPath(), headless: true, defaultViewport: null,
    extraPrefsFirefox: { [SCHEME_PREFERENCE]: SCHEME_VALUES[colorScheme], ...preferences(options, locale) },
  });
}

// The browsers, one for each colour scheme and language asked for, light
// and English first.
class FirefoxBrowser {
  constructor(light, options) {
    this.inScheme = new Map([[`light ${DEFAULT_LOCALE}`, Promise.resolve(light)]]);
    this.options = options;
  }

  inSchemeOf({ colorScheme = 'light', locale = DEFAULT_LOCALE } = {}) {
    const kind = `${colorScheme} ${locale}`;
    if (!this.inScheme.has(kind)) this.inScheme.set(kind, launchInScheme(colorScheme, this.options, locale));
    return this.inScheme.get(kind);
  }

  async newPage(options) {
    const context = await (await this.inSchemeOf(options)).createBrowserContext();
    return openPage(context, options, context);
  }

  async newContext(options) {
    const browser = await this.inSchemeOf(options);
    return new FirefoxContext(await browser.createBrowserContext(), options);
  }

  async close() {
    await Promise.all([...this.inScheme.values()].map(async (browser) => (await browser).close()));
  }
}

export async function launch(options) {
  return new FirefoxBrowser(await launchInScheme('light', options), options);
}

// The page's size; its touch and scale stay as they were, as a change of
// touch reloads the page.
export function setViewport(page, size) {
  return page.raw.setViewport({ ...page.raw.viewport(), ...size });
}

export function tap(page, selector) {
  return page.tap(selector);
}

// Offline for the page's own requests: a service worker's own fetches still
// reach the network, whether the page or its whole browser context is set.
export function setOffline(page, offline) {
  return page.raw.setOfflineMode(offline);
}

// axe-core's own script, put into the page and run there.
let axeSource = null;
export async function axeResults(page,
  { include = [], exclude = [], tags = [], disableRules = [] } = {}) {
  const script = createRequire(import.meta.url).resolve('axe-core/axe.min.js');
  axeSource ??= await readFile(script, 'utf8');
  await page.raw.evaluate(axeSource);
  return page.raw.evaluate((context, options) => window.axe.run(context, options),
    include.length > 0 ? { include, exclude } : { exclude },
    {
      ...(tags.length > 0 ? { runOnly: { type: 'tag', values: tags } } : {}),
      rules: Object.fromEntries(disableRules.map((rule) => [rule, { enabled: false }])),
    });
}
