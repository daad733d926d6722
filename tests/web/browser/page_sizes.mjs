// The four screens the page is laid out for, a page of its own at one of
// them (in a colour scheme), where its parts are drawn, and the
// accessibility check, over browser.mjs in either engine.
import { axeResults, gatherErrors } from './browser.mjs';

// phone: a touch screen, where a tap focuses and brings up the keyboard.
export const SIZES = [
  { name: '1280x800', width: 1280, height: 800 },
  { name: '1024x768', width: 1024, height: 768 },
  { name: '800x600', width: 800, height: 600 },
  { name: '390x844', width: 390, height: 844, phone: true },
];

// A class's projector, or a large monitor: wider than the page's cap, so
// that the terminal fills the width at first.
export const PROJECTOR = { name: '1920x1080', width: 1920, height: 1080 };

// From this width on the stack view stands beside the terminal.
export const SIDE_BY_SIDE_WIDTH = 1024;

// The screens narrower than that a class also uses: an upright tablet, and a
// laptop's 1280 by 800 with the browser zoomed, whose page then has the
// width and height divided by the zoom and as many device pixels to a CSS
// pixel (deviceScaleFactor).
export const NARROW_SIZES = [
  ...SIZES.filter((size) => size.width < SIDE_BY_SIDE_WIDTH),
  { name: '768x1024', width: 768, height: 1024, phone: true },
  ...[125, 150, 200].map((zoom) => ({
    name: `1280x800 at ${zoom}%`, width: Math.round(1280 * 100 / zoom),
    height: Math.round(800 * 100 / zoom), deviceScaleFactor: zoom / 100,
  })),
];

// A new page of its own at size, in colorScheme ('light' or 'dark'), at url;
// page.errors gathers its script errors.
export async function openAtSize(browser, url, size, colorScheme = 'light') {
  const page = await browser.newPage({
    viewport: { width: size.width, height: size.height },
    deviceScaleFactor: size.deviceScaleFactor,
    isMobile: Boolean(size.phone),
    hasTouch: Boolean(size.phone),
    colorScheme,
  });
  gatherErrors(page);
  await page.goto(url);
  return page;
}

const WCAG_AA = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa'];

// The page's failures of WCAG 2.1 AA that the checker finds, each as
// "rule: the elements".
export async function accessibilityViolations(page) {
  const { violations } = await axeResults(page, { tags: WCAG_AA });
  return violations.map((violation) => `${violation.id}: `
    + violation.nodes.map((node) => node.target.join(' ')).join(', '));
}

// Where each box is (parts: name to selector: { left, right, top, bottom,
// width, height, visible: drawn and not hidden }), against the screen (the
// viewport) and the page's width, and whether a program runs.
export function boxesOf(page, parts) {
  return page.evaluate((selectors) => {
    const box = (selector) => {
      const element = document.querySelector(selector);
      const { left, right, top, bottom, width, height } = element.getBoundingClientRect();
      return { left, right, top, bottom, width, height,
        visible: height > 0 && getComputedStyle(element).visibility === 'visible' };
    };
    return {
      screen: { width: innerWidth, height: innerHeight },
      pageWidth: document.documentElement.scrollWidth,
      running: document.getElementById('run-state').dataset.running,
      ...Object.fromEntries(Object.entries(selectors).map(([name, selector]) => [name, box(selector)])),
    };
  }, parts);
}

// Whether a box is drawn whole within the screen.
export const inView = (box, screen) => box.visible && box.left >= 0 && box.top >= 0
  && box.right <= screen.width && box.bottom <= screen.height;
