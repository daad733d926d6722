// The web page's figures beside the native programs', side by side:
//   bytes until the first prompt  what the server sent until fib_term's prompt
//                                 shows, headers included, and in how many
//                                 answers
//   time to the first prompt      from opening the page (#fib_term) to the
//                                 terminal taking the prompt, on the page's
//                                 clock (its mark first-shown); and as the
//                                 driver notices it (bench/first_prompt.mjs,
//                                 medians of its FIRST_PROMPT_RUNS opens)
//   module bytes                  the programs' modules in the site's folder
// and for each computation, from the Enter after the last answer to the
// result on the screen (the page) or through the pipe (the native programs):
//   page                the page in headless Chromium, its traced module: from
//                       the Enter key's arrival in the page to the frame that
//                       draws the result, on the page's clock
//   noticed             the same run as the driver notices it, from sending the
//                       key to seeing the result (its polling and round trips)
//   traced, untraced    the page's traced module and an untraced build of the
//                       same sources, each in a Node worker through the page's
//                       own runner: the trace's own cost
//   clang, g++          the native programs built by clang with the page's
//                       options, and as scripts/run builds them
//   traced before       given BEFORE_SITE, a site built before a change: its
//                       traced module as traced is, beside the others
// Each time is the median of RUNS runs, the builds taking turns.
//   node bench/web_bench.mjs SITE UNTRACED_PROGRAMS CLANG_PROGRAMS GXX_PROGRAMS [BEFORE_SITE]
import { readdir, readFile, stat } from 'node:fs/promises';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

import { serveFolder } from '../web/site/serve.mjs';
import { launchBrowser } from '../tests/web/browser/browser.mjs';
import { nodeWorkerStarter } from '../tests/web/node/drivers.mjs';
import { shownText } from '../tests/web/shared/shown_text.mjs';
import {
  answerUpToLastEnter, bytesSent, measureFirstPrompt, median, printFirstPrompt, waitForScreen,
} from './first_prompt.mjs';
import { nativeRun } from './native_run.mjs';

const RUNS = 5;

// Each computation: the program, its prompts with the answers, and whether
// g++'s build can run it in reasonable time (fib_term 55 and 60 take it
// seconds and hours: it
// makes the plain recursion's calls, where clang's proven form makes far
// fewer; see docs/architecture.md).
const CASES = [
  { program: 'fib_term', steps: [['...koji clan: ', '40']] },
  { program: 'fib_list', steps: [['...koliko clanova: ', '40']] },
  { program: 'fib_sum', steps: [['...koji clan: ', '40']] },
  { program: 'fib_term', steps: [['...koji clan: ', '55']], noGxx: true },
  { program: 'fib_term', steps: [['...koji clan: ', '60']], noGxx: true },
  { program: 'power', steps: [['...baza: ', '3'], ['...eksponent: ', '1586']] },
  { program: 'gcd', steps: [['x: ', '28657'], ['y: ', '17711']] },
  { program: 'threes_sum', steps: [['...n: ', '1981']] },
  { program: 'nested_root', steps: [['...koliko: ', '1320']] },
  { program: 'inverse_squares', steps: [['...do kojeg broja: ', '255']] },
];

const [site, untracedDir, clangDir, gxxDir, beforeSite] = process.argv.slice(2).map((p) => p && path.resolve(p));
if (!gxxDir) {
  console.error('usage: node bench/web_bench.mjs SITE UNTRACED_PROGRAMS CLANG_PROGRAMS GXX_PROGRAMS [BEFORE_SITE]');
  process.exit(2);
}

const label = ({ program, steps }) => `${program} ${steps.map(([, value]) => value).join(' ')}`;
const lastPrompt = (steps) => shownText(steps.at(-1)[0]);

// A module in a Node worker through the runner of the site it comes from.
async function workerRun({ ProgramRun, from }, module, { steps }, shown) {
  return new Promise((resolve, reject) => {
    let output = '';
    let entered = 0;
    let measured = false;
    const run = new ProgramRun({
      module,
      startWorker: nodeWorkerStarter(from),
      onOutput: (bytes) => {
        output += shownText(Buffer.from(bytes).toString('latin1'));
        const at = output.lastIndexOf(lastPrompt(steps));
        if (entered === 0 && at >= 0 && output.endsWith(lastPrompt(steps))) {
          entered = performance.now();
          run.type(`${steps.at(-1)[1]}\r`);
        } else if (entered !== 0 && !measured && output.slice(at).includes(shown)) {
          measured = true;  // the stop's farewell comes through here too
          resolve(performance.now() - entered);
          run.stop();
        }
      },
      onEnd: (end) => { if (end.fault) reject(new Error(end.fault)); },
    });
    run.type(steps.slice(0, -1).map(([, value]) => `${value}\r`).join(''));
  });
}

const screenText = (page) => page.$$eval('#terminal .xterm-rows > div',
  (rows) => rows.map((row) => row.textContent).join(''));

// In the page: window.benchResult, a promise of the milliseconds from the
// Enter key's arrival in the page to the terminal's rows showing wanted (the
// frame that draws it), both on the page's own clock, so that the driver's
// way of noticing the screen (its polling, its round trips) is not counted.
function watchResult(wanted) {
  const rows = document.querySelector('#terminal .xterm-rows');
  const showing = () => rows.textContent.replace(/[\s\u00a0]/g, '').includes(wanted);
  window.benchResult = new Promise((resolve) => {
    let entered = null;
    document.addEventListener('keydown', (event) => {
      if (event.key === 'Enter' && entered === null) entered = performance.now();
    }, { capture: true, once: true });
    const observer = new MutationObserver(() => {
      if (entered === null || !showing()) return;
      observer.disconnect();
      resolve(performance.now() - entered);
    });
    observer.observe(rows, { subtree: true, childList: true, characterData: true });
  });
}

// A page run in a fresh context: the result's time.
async function pageRun(browser, url, { program, steps }, shown) {
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.goto(`${url}#${program}`);
  await answerUpToLastEnter(page, steps);
  await page.evaluate(watchResult, lastPrompt(steps) + shown);
  const entered = performance.now();
  await page.keyboard.press('Enter');
  await waitForScreen(page, lastPrompt(steps) + shown);
  const noticed = performance.now() - entered;
  const result = await page.evaluate(() => window.benchResult);
  if (!shownText(await screenText(page)).includes(lastPrompt(steps) + shown)) {
    throw new Error(`${program}: the page did not show ${shown}`);
  }
  await context.close();
  return { result, noticed };
}

async function folderBytes(folder) {
  let total = 0;
  for (const name of await readdir(folder)) total += (await stat(path.join(folder, name))).size;
  return total;
}

const runnerOf = async (from) => ({
  from, ProgramRun: (await import(pathToFileURL(path.join(from, 'run/page_run.js')))).ProgramRun,
});
const runner = await runnerOf(site);
const beforeRunner = beforeSite ? await runnerOf(beforeSite) : null;
const { server, url, compressed } = await serveFolder(site, 0);
await compressed;  // as a server that has settled sends them
const sent = bytesSent(server);
const browser = await launchBrowser();
const rows = [];
let firstPrompt;
try {
  firstPrompt = await measureFirstPrompt(browser, url, sent);
  for (const computation of CASES) {
    const { program } = computation;
    // The result as the native program shows it after the last prompt: the answer, then what it writes.
    const reference = computation.noGxx ? path.join(clangDir, program) : path.join(gxxDir, program);
    const shown = (await nativeRun(reference, computation, null)).slice(lastPrompt(computation.steps).length);
    const traced = new WebAssembly.Module(await readFile(path.join(site, 'programs', `${program}.wasm`)));
    const untraced = new WebAssembly.Module(await readFile(path.join(untracedDir, `${program}.wasm`)));
    const before = beforeSite
      && new WebAssembly.Module(await readFile(path.join(beforeSite, 'programs', `${program}.wasm`)));
    const times = { page: [], noticed: [], traced: [], untraced: [], clang: [], gxx: [], before: [] };
    for (let i = 0; i < RUNS; ++i) {
      const run = await pageRun(browser, url, computation, shown);
      times.page.push(run.result);
      times.noticed.push(run.noticed);
      times.traced.push(await workerRun(runner, traced, computation, shown));
      times.untraced.push(await workerRun(runner, untraced, computation, shown));
      if (before) times.before.push(await workerRun(beforeRunner, before, computation, shown));
      times.clang.push(await nativeRun(path.join(clangDir, program), computation, shown));
      if (!computation.noGxx) times.gxx.push(await nativeRun(path.join(gxxDir, program), computation, shown));
    }
    const m = Object.fromEntries(Object.entries(times).map(([key, values]) => [key, values.length ? median(values) : NaN]));
    rows.push([label(computation), m]);
  }
} finally {
  await browser.close();
  server.close();
}

const ms = (value) => (Number.isNaN(value) ? '-' : value.toFixed(1));
const ratio = (a, b) => (Number.isNaN(a) || Number.isNaN(b) ? '-' : (a / b).toFixed(2));
printFirstPrompt(firstPrompt);
console.log(`module bytes in the folder     ${await folderBytes(path.join(site, 'programs'))}`);
console.log('');
const beforeHead = beforeSite ? ' traced before | before / untraced |' : '';
console.log('| computation | page | noticed | traced | untraced | clang | g++ | page / clang | page / g++ '
  + `| traced / untraced |${beforeHead}`);
console.log(`|---|---|---|---|---|---|---|---|---|---|${beforeSite ? '---|---|' : ''}`);
for (const [name, m] of rows) {
  const beforeCells = beforeSite ? ` ${ms(m.before)} | ${ratio(m.before, m.untraced)} |` : '';
  console.log(`| ${name} | ${ms(m.page)} | ${ms(m.noticed)} | ${ms(m.traced)} | ${ms(m.untraced)} | ${ms(m.clang)} | ${ms(m.gxx)} `
    + `| ${ratio(m.page, m.clang)} | ${ratio(m.page, m.gxx)} | ${ratio(m.traced, m.untraced)} |${beforeCells}`);
}
console.log('(milliseconds, medians)');
