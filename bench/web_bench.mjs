// The web page's figures, in headless Chromium:
//   bytes until the first prompt  what the server sent until fib_term's prompt
//                                 shows, headers included
//   time to the first prompt      from opening the page (#fib_term) to the prompt
//   fib_term 35                   from Enter to the result, in the page and in the
//                                 native program (through pipes), and their ratio
// Each time is the median of RUNS runs, each page in a fresh browser context.
//   node bench/web_bench.mjs SITE NATIVE_FIB_TERM
import { spawn } from 'node:child_process';

import { serveFolder } from '../web/serve.mjs';
import { launchBrowser } from '../tests/web/browser.mjs';

const RUNS = 7;
const FIB_N = 35;
const PROMPT = '...koji clan:';
const ROWS = '#terminal .xterm-rows > div';

const [site, nativeFibTerm] = process.argv.slice(2);
if (!site || !nativeFibTerm) {
  console.error('usage: node bench/web_bench.mjs SITE NATIVE_FIB_TERM');
  process.exit(2);
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

function rowShows(page, index, text) {
  return page.waitForFunction(([selector, i, wanted]) => {
    const row = document.querySelectorAll(selector)[i];
    return row !== undefined && row.textContent.replace(/\u00a0/g, ' ').trim().startsWith(wanted);
  }, [ROWS, index, text], { polling: 'raf', timeout: 60_000 });
}

function fibOfWrapped(n) {
  let [a, b] = [1, 1];
  for (let i = 3; i <= n; ++i) [a, b] = [b, (a + b) << 16 >> 16];
  return String(b);
}

// What the server has written so far, headers included.
function bytesSent(server) {
  const sockets = new Set();
  server.on('connection', (socket) => sockets.add(socket));
  return () => [...sockets].reduce((sum, socket) => sum + socket.bytesWritten, 0);
}

async function pageRun(browser, url, sent) {
  const context = await browser.newContext();
  const page = await context.newPage();
  const sentBefore = sent();
  const opened = performance.now();
  await page.goto(`${url}#fib_term`);
  await rowShows(page, 0, PROMPT);
  const prompt = performance.now() - opened;
  const bytes = sent() - sentBefore;
  await page.keyboard.type(String(FIB_N));
  const entered = performance.now();
  await page.keyboard.press('Enter');
  await rowShows(page, 1, fibOfWrapped(FIB_N));
  const fib = performance.now() - entered;
  await context.close();
  return { prompt, bytes, fib };
}

function nativeRun() {
  return new Promise((resolve, reject) => {
    const child = spawn(nativeFibTerm, [], { stdio: ['pipe', 'pipe', 'inherit'] });
    let output = '';
    let entered = 0;
    child.stdout.on('data', (bytes) => {
      output += bytes;
      if (entered === 0 && output.includes(PROMPT)) {
        entered = performance.now();
        child.stdin.write(`${FIB_N}\n`);
      } else if (entered !== 0 && output.includes(`\r\n${fibOfWrapped(FIB_N)}`)) {
        resolve(performance.now() - entered);
        child.stdin.end('\n');
      }
    });
    child.on('error', reject);
  });
}

const { server, url } = await serveFolder(site, 0);
const sent = bytesSent(server);
const browser = await launchBrowser();
try {
  const pages = [];
  for (let i = 0; i < RUNS; ++i) pages.push(await pageRun(browser, url, sent));
  const natives = [];
  for (let i = 0; i < RUNS; ++i) natives.push(await nativeRun());
  const pageFib = median(pages.map((run) => run.fib));
  const nativeFib = median(natives);
  console.log(`bytes until the first prompt   ${median(pages.map((run) => run.bytes))}`);
  const prompt = median(pages.map((run) => run.prompt));
  console.log(`time to the first prompt       ${prompt.toFixed(0)} ms`);
  console.log(`fib_term ${FIB_N}, page              ${pageFib.toFixed(1)} ms`);
  console.log(`fib_term ${FIB_N}, native            ${nativeFib.toFixed(1)} ms`);
  console.log(`page / native                  ${(pageFib / nativeFib).toFixed(2)}`);
} finally {
  await browser.close();
  server.close();
}
