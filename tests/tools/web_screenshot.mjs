// Takes the README's pictures of the web page in headless Chromium, one at
// each of the page's four screen sizes, as OUTDIR/web_page_WIDTHxHEIGHT.png:
//   node tests/tools/web_screenshot.mjs SITE OUTDIR
// vowel_paint writes a message back with its vowels in red and ends; each
// picture is what the screen shows then.
import path from 'node:path';

import { serveFolder } from '../../web/serve.mjs';
import { launchBrowser } from '../web/browser.mjs';
import { SIZES, openAtSize } from '../web/page_sizes.mjs';

const MESSAGE = 'Ana voli Milovana, a on nju ne';

const [site, outDir] = process.argv.slice(2);
if (!site || !outDir) {
  console.error('usage: node tests/tools/web_screenshot.mjs SITE OUTDIR');
  process.exit(2);
}
const { server, url } = await serveFolder(site, 0);
const browser = await launchBrowser();
try {
  for (const size of SIZES) {
    const page = await openAtSize(browser, url, size);
    await page.click('#program-list button[data-program="vowel_paint"]');
    await page.waitForFunction(() => document.querySelector('#terminal .xterm-rows')?.textContent
      .includes('...poruka:'));
    await page.keyboard.type(MESSAGE);
    await page.keyboard.press('Enter');
    await page.keyboard.press('Enter');
    await page.waitForSelector('#run-state[data-running="false"]');
    await page.screenshot({ path: path.join(outDir, `web_page_${size.name}.png`) });
    await page.closeAll();
  }
} finally {
  await browser.close();
  server.close();
}
