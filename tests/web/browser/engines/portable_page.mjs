// What a page offers the browser tests in every engine, shaped as
// playwright's page: each engine's module gives the primitives (goto, reload,
// evaluate, $eval, $$eval, keyboard.type/press/down/up, click, focus,
// waitForFunction(fn, arg, options), screenshot, on), and this class the
// engine's page it wraps (raw), its closing, and the few conveniences built
// on the primitives, the same in every engine.
export const DEFAULT_TIMEOUT_MS = 30_000;
// playwright's own default, kept for the engines that have another.
export const DEFAULT_VIEWPORT = { width: 1280, height: 720 };
// The browser's preferred language: the page's tests read its English unless
// they ask for another.
export const DEFAULT_LOCALE = 'en-US';

export class PortablePage {
  // page: the engine's own; ownContext: a context made for this page alone,
  // closed with it, or null.
  constructor(page, ownContext = null) {
    this.raw = page;
    this.ownContext = ownContext;
  }

  close() { return this.ownContext ? this.ownContext.close() : this.raw.close(); }

  textContent(selector) {
    return this.$eval(selector, (element) => element.textContent);
  }

  getAttribute(selector, name) {
    return this.$eval(selector, (element, attribute) => element.getAttribute(attribute), name);
  }

  isDisabled(selector) {
    return this.$eval(selector, (element) => element.disabled === true);
  }

  // Waits until an element matches: present in the document, shown or not.
  async waitForSelector(selector, { timeout = DEFAULT_TIMEOUT_MS } = {}) {
    await this.waitForFunction((wanted) => document.querySelector(wanted) !== null, selector,
      { timeout });
  }

  waitForTimeout(ms) {
    return new Promise((resolve) => { setTimeout(resolve, ms); });
  }
}
