// A program's worker under Node: runs the site's program_runner.js as the
// page's worker (program_worker.js) does in a browser.
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { parentPort, workerData } from 'node:worker_threads';

const { runProgram } = await import(pathToFileURL(path.join(workerData.site, 'program_runner.js')));
parentPort.once('message', (data) => {
  runProgram(data, (message, transfer) => parentPort.postMessage(message, transfer));
});
