// The page's figures in the engine BROWSER_ENGINE names, beside the native
// programs', measured side by side:
//   the first prompt    the page's time from opening #fib_term to its mark
//                       first-shown, against the floor page's (the same
//                       terminal and program module, nothing else: floor.html
//                       of bench/site), cold (a fresh context) and warm (opened
//                       again in the same context); the bytes sent until then
//   key to screen       display frames from the last Enter's arrival in the
//                       page to the frame that draws the result (the page's
//                       traced module; frames_bench.mjs's count), the median,
//                       the worst, and the runs that drew it by the second frame
//   traced, untraced    the computation inside the page's worker, from the
//                       Enter its program reads to the write that completes the
//                       result: the page's own module, as an ordinary run runs
//                       it, and an untraced build of the same sources in its
//                       place (worker_timing.js of bench/site times it); the
//                       Enter comes TYPING_MS after the value is typed
//   clang, g++          the native programs through pipes, from the last
//                       answer to the result: built by clang with the page's
//                       options, and as scripts/run builds them
// and the ratios traced / untraced, untraced / clang, traced / clang. Each
// figure is the median of RUNS runs (FIRST_PROMPT_RUNS opens), the builds
// taking turns. The bench serves copies of the site in a temporary folder: the
// site as built with the floor page beside it, and two with the worker timed.
//   node bench/worker_bench.mjs SITE UNTRACED_PROGRAMS CLANG_PROGRAMS GXX_PROGRAMS [RUNS]
// The first prompt alone, with no other build:
//   node bench/worker_bench.mjs SITE --first-prompt
import { cp, mkdtemp, readFile, readdir, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { serveFolder } from '../web/site/serve.mjs';
import { stampWorker } from '../web/site/build_stamp.mjs';
import { launchBrowser, ENGINE } from '../tests/web/browser/browser.mjs';
import { shownText } from '../tests/web/shared/shown_text.mjs';
import {
  answerUpToLastEnter, bytesSent, FIRST_PROMPT_RUNS, firstPromptAddress, median, openOnce,
} from './first_prompt.mjs';
import { framesOf, watchFrames } from './frames_bench.mjs';
import { nativeRun } from './native_run.mjs';

const CASES = [
  { program: 'fib_term', steps: [['...koji clan: ', '30']] },
  { program: 'fib_term', steps: [['...koji clan: ', '40']] },
  { program: 'fib_term', steps: [['...koji clan: ', '45']] },
  { program: 'fib_list', steps: [['...koliko clanova: ', '40']] },
  { program: 'fib_sum', steps: [['...koji clan: ', '40']] },
  { program: 'power', steps: [['...baza: ', '3'], ['...eksponent: ', '1586']] },
  { program: 'gcd', steps: [['x: ', '28657'], ['y: ', '17711']] },
  { program: 'count_up', steps: [['...do kojeg broja: ', '3000']] },
  { program: 'nested_root', steps: [['...koliko: ', '1320']] },
  { program: 'inverse_squares', steps: [['...do kojeg broja: ', '255']] },
];
// The tail of the result the frames wait for: what is still on the screen
// of a result longer than the screen; and the tail the worker's writes must
// show (a screen's updates in the page are not the bytes of a pipe: a long
// output's numbers are drawn in other pieces and places).
const ON_SCREEN = 40;
const WRITTEN = 24;
const WORKER_FILE = "'../run/worker_main.js'";
const TIMED_WORKER_FILE = "'../run/timed_worker.js'";
// The pause at the last prompt before its Enter, as a reader's typing takes
// longer: the page warms the module up meanwhile (web/run/warm_up.js).
const TYPING_MS = 300;
const HARNESS = path.join(path.dirname(fileURLToPath(import.meta.url)), 'site');

const [site, untracedDir, clangDir, gxxDir, runsArgument] = process.argv.slice(2);
const FIRST_PROMPT_ONLY = untracedDir === '--first-prompt' && clangDir === undefined;
const RUNS = Number(runsArgument ?? 9);
if (!site || !(FIRST_PROMPT_ONLY || (gxxDir && RUNS >= 1))) {
  console.error('usage: node bench/worker_bench.mjs SITE UNTRACED_PROGRAMS CLANG_PROGRAMS GXX_PROGRAMS [RUNS]\n'
    + '       node bench/worker_bench.mjs SITE --first-prompt');
  process.exit(2);
}

const label = ({ program, steps }) => `${program} ${steps.map(([, value]) => value).join(' ')}`;
const lastPrompt = (steps) => shownText(steps.at(-1)[0]);

// The copies of the site: the site with the floor page; and with the worker
// timed, its own modules or (programs) those of another folder.
async function siteCopy(folder, { timed, programs = null }) {
  await cp(site, folder, { recursive: true });
  await cp(path.join(HARNESS, 'floor.html'), path.join(folder, 'floor.html'));
  await cp(path.join(HARNESS, 'floor_page.js'), path.join(folder, 'floor_page.js'));
  await cp(path.join(HARNESS, 'floor_worker.js'), path.join(folder, 'floor_worker.js'));
  if (!timed) return folder;
  for (const file of ['worker_timing.js', 'timed_worker.js']) {
    await cp(path.join(HARNESS, file), path.join(folder, 'run', file));
  }
  for (const script of ['first_script.js', 'page_start.js']) {
    const file = path.join(folder, 'page', script);
    const text = await readFile(file, 'utf8');
    if (!text.includes(WORKER_FILE)) throw new Error(`${file} names no ${WORKER_FILE}`);
    await writeFile(file, text.replace(WORKER_FILE, TIMED_WORKER_FILE));
  }
  if (programs !== null) {
    for (const name of await readdir(path.join(folder, 'programs'))) {
      await cp(path.join(programs, name), path.join(folder, 'programs', name));
    }
  }
  await stampWorker(folder);
  return folder;
}

// One run in a fresh page: the computation inside the worker (milliseconds)
// and the frames from the key to the screen.
async function pageRun(browser, url, { program, steps }, shown) {
  const page = await browser.newPage();
  await page.goto(`${url}#${program}`);
  await answerUpToLastEnter(page, steps);
  await new Promise((resolve) => { setTimeout(resolve, TYPING_MS); });
  await page.evaluate(watchFrames, (lastPrompt(steps) + shown).slice(-ON_SCREEN));
  // The first report of an Enter taken after the key (not the warm-up run's).
  await page.evaluate(() => {
    const channel = new BroadcastChannel('worker-timing');
    let key = Infinity;
    document.addEventListener('keydown', (event) => {
      if (event.key === 'Enter') key = Math.min(key, performance.timeOrigin + performance.now());
    }, { capture: true });
    window.benchWorker = new Promise((resolve) => {
      channel.onmessage = ({ data }) => {
        if (data.at < key) return;
        channel.close();
        resolve(data.writes);
      };
    });
  });
  await page.keyboard.press('Enter');
  const [watched, writes] = await page.evaluate(() => Promise.all([window.benchFrames, window.benchWorker]));
  await page.close();
  let text = steps.at(-1)[1];
  const done = writes.find(([, piece]) => shownText(text += piece).includes(shown.slice(-WRITTEN)));
  if (!done) {
    throw new Error(`${label({ program, steps })}: the worker wrote ${shownText(text).slice(-80)} `
      + `in ${writes.length} writes, not ${shown.slice(-WRITTEN)}`);
  }
  return { worker: done[0], drawn: framesOf(watched).drawn };
}

// The first prompt, the page against the floor, opens taking turns: cold in
// a fresh context, then warm in the same one.
async function firstPrompts(browser, url, sent) {
  const opens = { page: { cold: [], warm: [] }, floor: { cold: [], warm: [] } };
  for (let i = 0; i < FIRST_PROMPT_RUNS; ++i) {
    for (const [name, address] of [['page', firstPromptAddress(url)], ['floor', firstPromptAddress(`${url}floor.html`)]]) {
      const context = await browser.newContext();
      opens[name].cold.push(await openOnce(context, address, sent));
      opens[name].warm.push(await openOnce(context, address, sent));
      await context.close();
    }
  }
  const of = (list, key) => median(list.map((open) => open[key]));
  return Object.fromEntries(Object.entries(opens).map(([name, { cold, warm }]) => [name, {
    cold: of(cold, 'time'), warm: of(warm, 'time'), bytes: of(cold, 'bytes'), answers: of(cold, 'answers'),
  }]));
}

// The table of computations: the key to the screen, inside the worker, natively.
async function computationTable(browser, serve) {
  const traced = await serve(await siteCopy(path.join(folder, 'traced'), { timed: true }));
  const untraced = await serve(await siteCopy(path.join(folder, 'untraced'),
    { timed: true, programs: path.resolve(untracedDir) }));
  console.log('');
  console.log('| computation | key to screen, frames (median, worst) | by the 2nd frame | traced | untraced '
    + '| clang | g++ | traced / untraced | untraced / clang | traced / clang |');
  console.log('|---|---|---|---|---|---|---|---|---|---|');
  for (const computation of CASES) {
    const { program } = computation;
    const shown = (await nativeRun(path.join(gxxDir, program), computation, null))
      .slice(lastPrompt(computation.steps).length);
    const times = { drawn: [], traced: [], untraced: [], clang: [], gxx: [] };
    for (let i = 0; i < RUNS; ++i) {
      const run = await pageRun(browser, traced.url, computation, shown);
      times.drawn.push(run.drawn);
      times.traced.push(run.worker);
      times.untraced.push((await pageRun(browser, untraced.url, computation, shown)).worker);
      times.clang.push(await nativeRun(path.join(clangDir, program), computation, shown));
      times.gxx.push(await nativeRun(path.join(gxxDir, program), computation, shown));
    }
    const m = Object.fromEntries(Object.entries(times).map(([key, values]) => [key, median(values)]));
    const ms = (value) => (value < 1 ? value.toFixed(2) : value.toFixed(1));
    const by2 = times.drawn.filter((d) => d <= 2).length;
    console.log(`| ${label(computation)} | ${m.drawn}, ${Math.max(...times.drawn)} | ${by2} of ${RUNS} `
      + `| ${ms(m.traced)} | ${ms(m.untraced)} | ${ms(m.clang)} | ${ms(m.gxx)} `
      + `| ${(m.traced / m.untraced).toFixed(2)} | ${(m.untraced / m.clang).toFixed(2)} `
      + `| ${(m.traced / m.clang).toFixed(2)} |`);
  }
  console.log('(milliseconds, medians)');
}

const folder = await mkdtemp(path.join(tmpdir(), 'worker-bench-'));
const servers = [];
const serve = async (copy) => {
  const served = await serveFolder(copy, 0);
  servers.push(served.server);
  await served.compressed;  // as a server that has settled sends them
  return served;
};
let browser = null;
try {
  const plain = await serve(await siteCopy(path.join(folder, 'site'), { timed: false }));
  const sent = bytesSent(plain.server);
  browser = await launchBrowser();
  const first = await firstPrompts(browser, plain.url, sent);
  console.log(FIRST_PROMPT_ONLY ? `${ENGINE}, medians of ${FIRST_PROMPT_RUNS} opens`
    : `${ENGINE}, medians of ${RUNS} runs (${FIRST_PROMPT_RUNS} opens)`);
  console.log('');
  console.log('| first prompt | cold, ms | warm, ms | bytes before it (answers) |');
  console.log('|---|---|---|---|');
  for (const [name, { cold, warm, bytes, answers }] of Object.entries(first)) {
    console.log(`| ${name} | ${cold.toFixed(0)} | ${warm.toFixed(0)} | ${bytes} (${answers}) |`);
  }
  console.log(`| page / floor | ${(first.page.cold / first.floor.cold).toFixed(2)} `
    + `| ${(first.page.warm / first.floor.warm).toFixed(2)} | |`);
  if (!FIRST_PROMPT_ONLY) await computationTable(browser, serve);
} finally {
  await browser?.close();
  for (const server of servers) server.close();
  await rm(folder, { recursive: true, force: true });
}
