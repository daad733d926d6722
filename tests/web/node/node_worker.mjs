// A program's worker under Node: runs the site's run/worker_run.js as the
// page's worker (run/worker_main.js) does in a browser.
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { parentPort, workerData } from 'node:worker_threads';

const { runProgram } = await import(pathToFileURL(path.join(workerData.site, 'run/worker_run.js')));
parentPort.once('message', (data) => {
  runProgram(data, (message, transfer) => parentPort.postMessage(message, transfer));
});
