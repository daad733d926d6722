// The page at the display's pace, in display frames counted by
// requestAnimationFrame in the page, in the engine BROWSER_ENGINE names:
//   key to screen   frames from the last Enter's arrival in the page to the
//                   frame that draws the result (1: the first frame after the
//                   key), its median and its worst over RUNS runs, with how
//                   many runs drew it by the second frame
//   longest frame   the longest time between two frames from the key to the
//                   frame that draws the result (while count_up 3000 writes
//                   without pause), in frames of the display's own period
//                   (the median gap between frames before the key)
// and, in a Node worker through the page's runner, the pieces of output the
// runner hands to the terminal for the whole run (count_up 3000 writes each
// number as a screen update of its own).
//   node bench/frames_bench.mjs SITE [RUNS]
import path from 'node:path';
import { readFile } from 'node:fs/promises';
import { fileURLToPath, pathToFileURL } from 'node:url';

import { serveFolder } from '../web/site/serve.mjs';
import { launchBrowser, ENGINE } from '../tests/web/browser/browser.mjs';
import { nodeWorkerStarter } from '../tests/web/node/drivers.mjs';
import { shownText } from '../tests/web/shared/shown_text.mjs';
import { answerUpToLastEnter, median } from './first_prompt.mjs';

const CASES = [
  { program: 'gcd', steps: [['x: ', '28657'], ['y: ', '17711']], shown: 'y:177111' },
  { program: 'fib_term', steps: [['...koji clan: ', '40']], shown: 'clan:4032459' },
  { program: 'count_up', steps: [['...do kojeg broja: ', '3000']], shown: 'Runtimeerror202' },
];

// In the page: counts frames from now on; window.benchFrames, a promise of
// the frames from the Enter key to the frame whose drawing shows wanted, and
// the frame times until ten frames after it.
export function watchFrames(wanted) {
  const rows = document.querySelector('#terminal .xterm-rows');
  const showing = () => rows.textContent.replace(/[\s\u00a0]/g, '').includes(wanted);
  const times = [];
  let entered = null;
  let drawn = null;
  let drawnAt = 0;
  let drawnTime = 0;
  const FRAMES_AFTER = 10;  // the frames after the result that are watched too
  const tick = (time) => {
    times.push(time);
    if (drawn !== null && times.length >= drawnAt + FRAMES_AFTER) {
      window.benchDone({ drawn, drawnTime, times, entered });
      return;
    }
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
  window.benchFrames = new Promise((resolve) => { window.benchDone = resolve; });
  document.addEventListener('keydown', (event) => {
    if (event.key === 'Enter' && entered === null) entered = performance.now();
  }, { capture: true, once: true });
  const observer = new MutationObserver(() => {
    if (entered === null || !showing()) return;
    observer.disconnect();
    // The frame now drawing: its time, whether or not the count above has run in it yet.
    const now = document.timeline.currentTime;
    drawn = times.filter((t) => t > entered).length + (times.at(-1) === now ? 0 : 1);
    drawnAt = times.length;
    drawnTime = now;
  });
  observer.observe(rows, { subtree: true, childList: true, characterData: true });
}

// The frames of a run watched by watchFrames, from what it gave:
// { drawn, longest }.
export function framesOf({ drawn, drawnTime, times, entered }) {
  const before = times.filter((t) => t <= entered);
  const gaps = (list) => list.slice(1).map((t, i) => t - list[i]);
  const period = median(gaps(before)) || 1000 / 60;
  const after = times.findIndex((t) => t > entered);  // -1: the result is in the first frame
  const writing = times.slice(Math.max(0, (after < 0 ? times.length : after) - 1))
    .filter((t) => t < drawnTime).concat(drawnTime);
  // Drawn in the first frame after the key: that frame is the only one.
  const longest = writing.length > 1 ? Math.max(...gaps(writing)) : period;
  return { drawn, longest: longest / period };
}

async function pageRun(browser, url, { program, steps, shown }) {
  const page = await browser.newPage();
  await page.goto(`${url}#${program}`);
  await answerUpToLastEnter(page, steps);
  await page.evaluate(watchFrames, shown);
  await page.keyboard.press('Enter');
  const watched = await page.evaluate(() => window.benchFrames);
  await page.close();
  return framesOf(watched);
}

// The pieces of output a run hands to the terminal until it shows its result
// and then settles, in a Node worker.
const SETTLE_MS = 300;
async function pieces(site, { program, steps, shown }) {
  const { ProgramRun } = await import(pathToFileURL(path.join(site, 'run/page_run.js')));
  const module = new WebAssembly.Module(await readFile(path.join(site, 'programs', `${program}.wasm`)));
  return new Promise((resolve) => {
    let count = 0;
    let text = '';
    let timer = null;
    const finish = () => { run.stop(); resolve(count); };
    const run = new ProgramRun({
      module,
      startWorker: nodeWorkerStarter(site),
      onOutput: (bytes) => {
        if (timer !== null) return;  // the stop's farewell
        count += 1;
        text += shownText(Buffer.from(bytes).toString('latin1'));
        if (text.replace(/\s/g, '').includes(shown)) timer = setTimeout(finish, SETTLE_MS);
      },
      onEnd: () => {},
    });
    run.type(steps.map(([, value]) => `${value}\r`).join(''));
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [site, runsArgument] = process.argv.slice(2);
  const RUNS = Number(runsArgument ?? 9);
  const { server, url, compressed } = await serveFolder(path.resolve(site), 0);
  await compressed;
  const browser = await launchBrowser();
  try {
    console.log(`${ENGINE}, ${RUNS} runs`);
    console.log('| computation | key to screen, frames (median, worst) | by the 2nd frame | longest frame, frames (median, worst) | pieces of output |');
    console.log('|---|---|---|---|---|');
    for (const computation of CASES) {
      const drawn = [];
      const longest = [];
      for (let i = 0; i < RUNS; ++i) {
        const run = await pageRun(browser, url, computation);
        drawn.push(run.drawn);
        longest.push(run.longest);
      }
      const name = `${computation.program} ${computation.steps.map(([, v]) => v).join(' ')}`;
      const by2 = drawn.filter((d) => d <= 2).length;
      console.log(`| ${name} | ${median(drawn)}, ${Math.max(...drawn)} | ${by2} of ${RUNS} `
        + `| ${median(longest).toFixed(2)}, ${Math.max(...longest).toFixed(2)} | ${await pieces(site, computation)} |`);
    }
  } finally {
    await browser.close();
    server.close();
  }
}
