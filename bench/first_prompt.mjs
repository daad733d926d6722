// The page's first prompt, as bench/web_bench.mjs reports it, each figure the
// median of RUNS opens of #fib_term, each in a fresh browser context:
//   time     from opening the page to its mark first-shown (the terminal has
//            taken the prompt), on the page's clock; and as the driver
//            notices it
//   bytes    what the server sent until then, headers included
//   answers  the answers it sent until then (each one's headers cost bytes)
// Run alone, it measures only these:
//   node bench/first_prompt.mjs SITE [RUNS]
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { serveFolder } from '../web/site/serve.mjs';
import { launchBrowser } from '../tests/web/browser/browser.mjs';
import { shownText } from '../tests/web/shared/shown_text.mjs';

export const FIRST_PROMPT_RUNS = 11;
const PROGRAM = 'fib_term';
const FIRST_SHOWN = 'first-shown';
const TIMEOUT_MS = 120_000;

export const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// Waits until the page's terminal shows wanted (its rows' text, blanks left out).
export async function waitForScreen(page, wanted) {
  await page.waitForFunction((text) => {
    const shown = [...document.querySelectorAll('#terminal .xterm-rows > div')]
      .map((row) => row.textContent).join('').replace(/[\s\u00a0]/g, '');
    return shown.includes(text);
  }, wanted, { polling: 'raf', timeout: TIMEOUT_MS });
}

// Answers a program's prompts in page, each once its question shows: the
// last value typed, and its Enter left to the caller.
export async function answerUpToLastEnter(page, steps) {
  for (const [i, [question, value]] of steps.entries()) {
    await waitForScreen(page, shownText(question));
    await page.keyboard.type(value);
    if (i < steps.length - 1) await page.keyboard.press('Enter');
  }
}

// What the server has written so far, headers included, on the server's
// clock (performance.timeOrigin + performance.now() here): sent() now;
// sentBy(time) as it stood at the last answer finished by time, with the
// answers finished by then; requests() the count of requests so far, and
// arrival(i) when request i (from 0) came.
export function bytesSent(server) {
  const sockets = new Set();
  const finished = [];  // [time, bytes sent then]
  const arrivals = [];
  const now = () => performance.timeOrigin + performance.now();
  server.on('connection', (socket) => sockets.add(socket));
  const sent = () => [...sockets].reduce((sum, socket) => sum + socket.bytesWritten, 0);
  server.on('request', (request, response) => {
    arrivals.push(now());
    response.on('finish', () => finished.push([now(), sent()]));
  });
  const sentBy = (time) => {
    const before = finished.filter(([at]) => at <= time);
    return { bytes: Math.max(0, ...before.map(([, bytes]) => bytes)), answers: before.length };
  };
  return { sent, sentBy, requests: () => arrivals.length, arrival: (i) => arrivals[i] };
}

// One open of address (the page, #fib_term) in context, until its first
// prompt. The browser's clock and the server's differ by tens of
// milliseconds, more in some engines: the page's request for itself, sent on
// the one and received on the other, sets the mark on the server's clock (a
// fraction of a millisecond late, the request's way to the server).
export async function openOnce(context, address, sent) {
  const page = await context.newPage();
  const before = { bytes: sent.sent(), answers: sent.sentBy(Infinity).answers };
  const documentRequest = sent.requests();
  const opened = performance.now();
  await page.goto(address);
  await page.waitForFunction((name) => performance.getEntriesByName(name).length > 0, FIRST_SHOWN,
    { polling: 'raf', timeout: TIMEOUT_MS });
  const noticed = performance.now() - opened;
  const { time, sinceRequest } = await page.evaluate((name) => {
    const [mark] = performance.getEntriesByName(name);
    const [navigation] = performance.getEntriesByType('navigation');
    return { time: mark.startTime, sinceRequest: mark.startTime - navigation.requestStart };
  }, FIRST_SHOWN);
  const until = sent.sentBy(sent.arrival(documentRequest) + sinceRequest);
  await page.close();
  return { time, noticed, bytes: until.bytes - before.bytes, answers: until.answers - before.answers };
}

export const firstPromptAddress = (url) => `${url}#${PROGRAM}`;

// The medians of runs opens: { time, noticed, bytes, answers }.
export async function measureFirstPrompt(browser, url, sent, runs = FIRST_PROMPT_RUNS) {
  const opens = [];
  for (let i = 0; i < runs; ++i) {
    const context = await browser.newContext();
    opens.push(await openOnce(context, firstPromptAddress(url), sent));
    await context.close();
  }
  return Object.fromEntries(['time', 'noticed', 'bytes', 'answers']
    .map((key) => [key, median(opens.map((open) => open[key]))]));
}

export function printFirstPrompt({ time, noticed, bytes, answers }) {
  console.log(`bytes until the first prompt   ${bytes} (${answers} answers)`);
  console.log(`time to the first prompt       ${time.toFixed(0)} ms`
    + ` (noticed by the driver: ${noticed.toFixed(0)} ms)`);
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [site, runs = FIRST_PROMPT_RUNS] = process.argv.slice(2);
  if (site === undefined || !(Number(runs) >= 1)) {
    console.error('usage: node bench/first_prompt.mjs SITE [RUNS]');
    process.exit(2);
  }
  const { server, url, compressed } = await serveFolder(path.resolve(site), 0);
  await compressed;  // as a server that has settled sends them
  const sent = bytesSent(server);
  const browser = await launchBrowser();
  try {
    printFirstPrompt(await measureFirstPrompt(browser, url, sent, Number(runs)));
  } finally {
    await browser.close();
    server.close();
  }
}
