// Takes the README's pictures of the web page in headless Chromium, one at
// each of the page's four screen sizes and a projector's, as
// OUTDIR/web_page_WIDTHxHEIGHT.png, one of 1280x800 with the browser zoomed
// to 200%, as OUTDIR/web_page_1280x800_zoom200.png (a picture of 1280 by
// 800 device pixels), one of the Steps panel in use, as OUTDIR/web_steps.png,
// and one of the page in the class's language, as OUTDIR/web_page_hr.png:
//   node docs/draw/web_screenshot.mjs SITE OUTDIR
// vowel_paint writes a message back with its vowels in red and ends; each
// picture is what the screen shows then. The Steps panel holds fib_term 6
// in step mode, STEPS_INTO steps in and then two back: the screen of that
// step in the terminal's place, the panel beside it, scrolled into view. The page in the class's language, at 1280x800, has
// count_up 3000 ended on its refused level, the Steps panel at the refusal.
import path from 'node:path';

import { serveFolder } from '../../web/site/serve.mjs';
import { launchBrowser } from '../../tests/web/browser/browser.mjs';
import { NARROW_SIZES, PROJECTOR, SIZES, openAtSize } from '../../tests/web/browser/page_sizes.mjs';

const MESSAGE = 'Ana voli Milovana, a on nju ne';
const STEPS_INTO = 14;
const ZOOMED = NARROW_SIZES.find((size) => size.name === '1280x800 at 200%');
const PICTURES = [...SIZES.map((size) => ({ size, file: `web_page_${size.name}.png` })),
  { size: PROJECTOR, file: `web_page_${PROJECTOR.name}.png` },
  { size: ZOOMED, file: 'web_page_1280x800_zoom200.png' }];

const paused = (page) => page.waitForFunction(() =>
  document.getElementById('steps').dataset.state === 'paused');

async function stepsPicture(browser, url, file) {
  const page = await openAtSize(browser, url, SIZES[0]);
  await page.click('#program-list button[data-program="fib_term"]');
  await page.click('#steps .step-start');
  await page.waitForFunction(() => document.querySelector('#terminal .xterm-rows')?.textContent
    .includes('...koji clan:'));
  await page.keyboard.type('6');
  await page.keyboard.press('Enter');
  await paused(page);
  for (let i = 0; i < STEPS_INTO; ++i) {
    await page.click('#steps .step-into');
    await paused(page);
  }
  await page.keyboard.press('b');
  await page.keyboard.press('b');
  await page.waitForSelector('#step-screen[data-shown="true"]');
  await page.evaluate(() => document.getElementById('steps').scrollIntoView({ block: 'start' }));
  await page.waitForTimeout(200);  // the step's screen drawn
  await page.screenshot({ path: file });
  await page.close();
}

async function classLanguagePicture(browser, url, file) {
  const page = await openAtSize(browser, `${url}?lang=hr`, SIZES[0]);
  await page.click('#program-list button[data-program="count_up"]');
  await page.waitForFunction(() => document.querySelector('#terminal .xterm-rows')?.textContent
    .includes('...do kojeg broja:'));
  await page.keyboard.type('3000');
  await page.keyboard.press('Enter');
  await page.waitForSelector('#run-state[data-running="false"]');
  await page.click('#steps .step-refusal');
  await page.evaluate(() => scrollTo(0, 0));
  await page.screenshot({ path: file });
  await page.close();
}

const [site, outDir] = process.argv.slice(2);
if (!site || !outDir) {
  console.error('usage: node docs/draw/web_screenshot.mjs SITE OUTDIR');
  process.exit(2);
}
const { server, url } = await serveFolder(site, 0);
const browser = await launchBrowser();
try {
  for (const { size, file } of PICTURES) {
    const page = await openAtSize(browser, url, size);
    await page.click('#program-list button[data-program="vowel_paint"]');
    await page.waitForFunction(() => document.querySelector('#terminal .xterm-rows')?.textContent
      .includes('...poruka:'));
    await page.keyboard.type(MESSAGE);
    await page.keyboard.press('Enter');
    await page.keyboard.press('Enter');
    await page.waitForSelector('#run-state[data-running="false"]');
    await page.screenshot({ path: path.join(outDir, file) });
    await page.close();
  }
  await stepsPicture(browser, url, path.join(outDir, 'web_steps.png'));
  await classLanguagePicture(browser, url, path.join(outDir, 'web_page_hr.png'));
} finally {
  await browser.close();
  server.close();
}
