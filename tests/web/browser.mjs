// Debian's Chromium, headless, driven by playwright-core: no browser is ever
// downloaded. The executable is $CHROMIUM, or chromium found on PATH.
// playwright gives each launch a fresh profile folder (--user-data-dir) and
// passes --no-sandbox itself.
import { execFileSync } from 'node:child_process';
import { after, before } from 'node:test';
import { chromium } from 'playwright-core';

import { serveFolder } from '../../web/serve.mjs';

const ARGS = ['--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync'];

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
}

export function launchBrowser() {
  return chromium.launch({ executablePath: chromiumPath(), headless: true, args: ARGS });
}

// The terminal's rows as the page shows them, trailing blanks cut.
export function terminalRows(page) {
  return page.$$eval('#terminal .xterm-rows > div',
    (rows) => rows.map((row) => row.textContent.replace(/\u00a0/g, ' ').trimEnd()));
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
