// The worker a program runs in, so that a long computation never holds up
// the page: the page posts {module, keyBuffer} once, and the worker runs it.
// A page without shared memory posts no key buffer, and its keys as messages
// of their own (key_messages.js), before the run's start as well as after it.
import { runProgram } from './worker_run.js';
import { KeyInbox } from './key_messages.js';

let inbox = null;
self.onmessage = ({ data }) => {
  if (data.kind !== undefined) {
    (inbox ??= new KeyInbox()).receive(data);
    return;
  }
  if (data.keyBuffer) self.onmessage = null;
  runProgram(data, (message, transfer) => self.postMessage(message, transfer), inbox ??= new KeyInbox());
};
