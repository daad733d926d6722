// The local server under load (web/site/serve.mjs, in a process of its own): how
// long a browser's request for the page waits while LOADS[i] connections
// ask for the largest module at once in gzip, median of RUNS rounds.
//   node bench/serve_bench.mjs SITE
import { spawn } from 'node:child_process';
import { request } from 'node:http';
import { fileURLToPath } from 'node:url';

import { median } from './first_prompt.mjs';

const LOADS = [200, 2000];
const RUNS = 5;
const LOADED = '/xterm/xterm.mjs';

const [site] = process.argv.slice(2);
if (!site) {
  console.error('usage: node bench/serve_bench.mjs SITE');
  process.exit(2);
}

// Resolves to the answer's encoding once the answer to a request for path has come in full.
const fetched = (url, path, encodings) => new Promise((resolve, reject) => {
  request(new URL(path, url), { agent: false, headers: { 'Accept-Encoding': encodings } },
    (response) => response.resume().on('end', () => resolve(response.headers['content-encoding'])))
    .on('error', reject).end();
});

const sleep = (ms) => new Promise((resolve) => { setTimeout(resolve, ms); });

const serving = fileURLToPath(new URL('../web/site/serve.mjs', import.meta.url));
const server = spawn(process.execPath, [serving, site, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
const url = await new Promise((resolve) => {
  server.stdout.on('data', (text) => {
    const found = /at (\S+)/.exec(text);
    if (found) resolve(found[1]);
  });
});
try {
  // The brotli forms are made as the server starts, the page's last of all.
  while (await fetched(url, '/', 'br') !== 'br') await sleep(50);
  for (const load of LOADS) {
    const waits = [];
    for (let run = 0; run < RUNS; ++run) {
      const loading = Array.from({ length: load }, () => fetched(url, LOADED, 'gzip'));
      const start = performance.now();
      await fetched(url, '/', 'gzip, deflate, br');
      waits.push(performance.now() - start);
      await Promise.all(loading);
    }
    console.log(`the page under ${load} gzip requests: ${median(waits).toFixed(1)} ms (median of ${RUNS})`);
  }
} finally {
  server.kill();
}
