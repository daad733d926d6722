// The worker a program runs in, so that a long computation never holds up
// the page: the page posts {module, keyBuffer} once, and the worker runs it.
import { runProgram } from './worker_run.js';

self.onmessage = (event) => {
  self.onmessage = null;
  runProgram(event.data, (message, transfer) => self.postMessage(message, transfer));
};
