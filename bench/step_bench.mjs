// The timeline's figures, in headless Chromium, after a finished run:
//   a move     from setting the slider to a step chosen at random until that
//              step's screen, stack, words and call marks are drawn (the next
//              frame painted), median and slowest of MOVES moves
//   the load   from the run's end to the timeline shown, for a run that fills
//              the module's record of events
//   a stop   in step mode, from Step into at the step the program is held at
//              until the next stop's step is shown in the panel, and until
//              the next frame is painted, median and slowest of STOPS stops, held first at event 1,000, 50,000
//              and 150,000 of fib_term 25
// on fib_term 19 (about 27,000 events), fib_term 16 (its tree of about 2,000
// calls marked at each move), count_up 3000 (a long screen, replayed from
// its start at each move back).
//   node bench/step_bench.mjs SITE [stops]
// stops: the stops alone; BROWSER_ENGINE=firefox runs it in Firefox.
import { serveFolder } from '../web/site/serve.mjs';
import { launchBrowser } from '../tests/web/browser/browser.mjs';

const MOVES = 200;
const RUNS = [
  { program: 'fib_term', prompt: '...koji clan:', input: '19' },
  { program: 'fib_term', prompt: '...koji clan:', input: '16' },
  { program: 'count_up', prompt: '...do kojeg broja:', input: '3000' },
];
const FULL_RUN = { program: 'fib_term', prompt: '...koji clan:', input: '23' };
const STOPS = 30;
const HELD = { program: 'fib_term', keys: '25\r', events: [1000, 50_000, 150_000] };

const [site, only] = process.argv.slice(2);
if (!site) {
  console.error('usage: node bench/step_bench.mjs SITE');
  process.exit(2);
}

async function finishedRun(browser, url, { program, prompt, input }) {
  const page = await browser.newPage();
  await page.goto(`${url}#${program}`);
  await page.waitForFunction((wanted) => document.querySelector('#terminal .xterm-rows')
    .textContent.includes(wanted), prompt, { timeout: 60_000 });
  await page.focus('#terminal textarea');
  await page.keyboard.type(input);
  const entered = Date.now();
  await page.keyboard.press('Enter');
  // The last Enter, once the run shows its result and waits for it.
  await page.waitForFunction(() => document.getElementById('side-panel').dataset.state !== 'running'
    || document.querySelector('#terminal .xterm-rows > div:nth-child(2)').textContent.trim() !== '',
  undefined, { timeout: 120_000 });
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.getElementById('steps').dataset.state === 'ended'
    && document.getElementById('steps').dataset.step !== undefined, undefined, { timeout: 120_000 });
  return { page, entered };
}

// Moves the slider to random steps; the time of each move in ms.
function timeMoves(page) {
  return page.evaluate(async (moves) => {
    const steps = document.getElementById('steps');
    const slider = steps.querySelector('.step-slider');
    const screen = steps.querySelector('.step-screen-text');
    const count = Number(steps.dataset.steps);
    const drawn = () => new Promise((resolve) => {
      const check = () => {
        if (screen.dataset.shownBytes === steps.dataset.shownFor) requestAnimationFrame(() => resolve());
        else setTimeout(check, 0);
      };
      check();
    });
    const times = [];
    let seed = 12345;
    for (let i = 0; i < moves; ++i) {
      seed = (seed * 1103515245 + 12345) % 2147483648;
      delete screen.dataset.shownBytes;
      const started = performance.now();
      slider.value = String(1 + (seed % count));
      slider.dispatchEvent(new Event('input'));
      await drawn();
      times.push(performance.now() - started);
    }
    return { count, times };
  }, MOVES);
}

// Holds the program at event held of its run in step mode, then steps into
// it STOPS times; the time of each stop in ms.
async function timeStops(browser, url, { program, keys }, held) {
  const page = await browser.newPage();
  await page.goto(`${url}#${program}/step/${held}/${encodeURIComponent(keys)}`);
  await page.waitForFunction(() => document.getElementById('steps').dataset.state === 'paused',
    undefined, { timeout: 300_000 });
  const times = await page.evaluate(async (stops) => {
    const steps = document.getElementById('steps');
    const into = steps.querySelector('.step-into');
    const times = { set: [], drawn: [] };
    for (let i = 0; i < stops; ++i) {
      const from = steps.dataset.event;
      const stopped = new Promise((resolve) => {
        const seen = new MutationObserver(() => {
          if (steps.dataset.state !== 'paused' || steps.dataset.event === from) return;
          seen.disconnect();
          const set = performance.now();
          requestAnimationFrame(() => resolve(set));
        });
        seen.observe(steps, { attributes: true });
      });
      const started = performance.now();
      into.click();
      const set = await stopped;
      times.set.push(set - started);
      times.drawn.push(performance.now() - started);
    }
    return times;
  }, STOPS);
  await page.close();
  return times;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const ms = (value) => `${value.toFixed(1)} ms`;

const { server, url } = await serveFolder(site, 0);
const browser = await launchBrowser();
try {
  for (const held of HELD.events) {
    const { set, drawn } = await timeStops(browser, url, HELD, held);
    console.log(`${HELD.program} ${HELD.keys.trim()} in step mode, held at event ${held}: a stop `
      + `${ms(median(set))} to its step shown (median), ${ms(median(drawn))} to the next frame `
      + `(median), ${ms(Math.max(...drawn))} (slowest of ${STOPS})`);
  }
  if (only !== 'stops') {
    for (const run of RUNS) {
      const { page } = await finishedRun(browser, url, run);
      const { count, times } = await timeMoves(page);
      console.log(`${run.program} ${run.input}: ${count} steps; a move ${ms(median(times))} `
        + `(median), ${ms(Math.max(...times))} (slowest of ${MOVES})`);
      await page.close();
    }
    const { page, entered } = await finishedRun(browser, url, FULL_RUN);
    const loaded = Date.now() - entered;
    const { count, times } = await timeMoves(page);
    const heap = await page.evaluate(() => performance.memory?.usedJSHeapSize ?? 0);
    console.log(`${FULL_RUN.program} ${FULL_RUN.input}: ${count} steps; run and load ${loaded} ms; `
      + `a move ${ms(median(times))} (median), ${ms(Math.max(...times))} (slowest); `
      + `page heap ${(heap / 2 ** 20).toFixed(0)} MB`);
  }
} finally {
  await browser.close();
  server.close();
}
