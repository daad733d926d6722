// A native program run through pipes, as the benchmarks time it.
import { spawn } from 'node:child_process';

import { shownText } from '../tests/web/shared/shown_text.mjs';

const TIMEOUT_MS = 120_000;
const lastPrompt = (steps) => shownText(steps.at(-1)[0]);

// A native run: the answers before the last typed at once; milliseconds from
// the last answer to shown, or the text shown after the last prompt when
// shown is null (the first run, which finds the result).
export function nativeRun(file, { steps }, shown) {
  return new Promise((resolve, reject) => {
    const child = spawn(file, [], { stdio: ['pipe', 'pipe', 'inherit'] });
    const timer = setTimeout(() => { child.kill(); reject(new Error(`${file} took too long`)); }, TIMEOUT_MS);
    let output = '';
    let entered = 0;
    let done = false;
    child.stdin.on('error', () => {});  // a program that ends by itself (count_up's error) reads no more
    child.stdin.write(steps.slice(0, -1).map(([, value]) => `${value}\n`).join(''));
    child.stdout.on('data', (bytes) => {
      output += bytes.toString('latin1');
      const text = shownText(output);
      const at = text.lastIndexOf(lastPrompt(steps));
      if (entered === 0 && at >= 0 && text.endsWith(lastPrompt(steps))) {
        entered = performance.now();
        child.stdin.write(`${steps.at(-1)[1]}\n${shown === null ? '\n' : ''}`);
      } else if (entered !== 0 && shown !== null && !done && text.slice(at).includes(shown)) {
        done = true;
        resolve(performance.now() - entered);
        child.stdin.end('\n');
      }
    });
    child.on('error', reject);
    child.on('exit', () => {
      clearTimeout(timer);
      if (shown === null) {
        const text = shownText(output);
        resolve(text.slice(text.lastIndexOf(lastPrompt(steps))));
      }
    });
  });
}

