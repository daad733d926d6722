// Takes the README's picture of the web page in headless Chromium:
//   node tests/tools/web_screenshot.mjs SITE OUT.png
// vowel_paint writes a message back with its vowels in red and ends.
import { serveFolder } from '../../web/serve.mjs';
import { launchBrowser } from '../web/browser.mjs';

const MESSAGE = 'Ana voli Milovana, a on nju ne';
const VIEWPORT = { width: 1280, height: 900 };

const [site, out] = process.argv.slice(2);
if (!site || !out) {
  console.error('usage: node tests/tools/web_screenshot.mjs SITE OUT.png');
  process.exit(2);
}
const { server, url } = await serveFolder(site, 0);
const browser = await launchBrowser();
try {
  const page = await browser.newPage({ viewport: VIEWPORT });
  await page.goto(`${url}#vowel_paint`);
  await page.waitForFunction(() => document.querySelector('#terminal .xterm-rows')?.textContent
    .includes('...poruka:'));
  await page.keyboard.type(MESSAGE);
  await page.keyboard.press('Enter');
  await page.keyboard.press('Enter');
  await page.waitForSelector('#run-state[data-running="false"]');
  await page.screenshot({ path: out });
} finally {
  await browser.close();
  server.close();
}
