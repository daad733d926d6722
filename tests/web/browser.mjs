// Debian's Chromium, headless, driven by playwright-core: no browser is ever
// downloaded. The executable is $CHROMIUM, or chromium found on PATH.
// playwright gives each launch a fresh profile folder (--user-data-dir) and
// passes --no-sandbox itself.
import { execFileSync } from 'node:child_process';
import { chromium } from 'playwright-core';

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
