// What a program's run takes from outside it, so that it can run again to
// the same end. A program's run follows from the answers its worker gives
// it alone: the bytes each read takes (or that it timed out, or was cut
// short by the break) and whether each check for the break finds one. Run
// again on the same answers (a replay), it makes the same calls in the same
// order: it reads the same keys, notices the break at the same check and
// ends the same way, and its trace keeps every event, which the first run,
// keeping only its live views' counts, did not.
//
// The journal, as the page keeps it (page_run.js):
//   reads   each read's answer in order: the bytes it took (a Uint8Array),
//           or READ_TIMED_OUT, or READ_INTERRUPTED
//   breaks  the numbers (from 0) of the checks for the break that found one,
//           in order; a check is a call of breakPending or of takeBreak
//   stopAt  for a run stopped from outside: the checks it had made by then,
//           or null where that is not known (or it ended of itself)
//   stopped whether the run was stopped from outside
// A replay of a stopped run ends where that run was stopped: at the check
// stopAt, or at a read its journal has no answer for (the read it waited
// at), as the break ends a run; or else at the trace's line limit.
import { READ_INTERRUPTED } from '../shared/runtime_constants.js';

export function emptyJournal() {
  return { reads: [], breaks: [], stopAt: null, stopped: false };
}

// The journal's side in the page: adds the worker's notes ({read} or {breakAt}).
export function addNote(journal, { read, breakAt }) {
  if (read !== undefined) journal.reads.push(read);
  if (breakAt !== undefined) journal.breaks.push(breakAt);
}

// A value, or a promise of it (a suspending read), handed to then.
const whenGiven = (answer, then) => (answer instanceof Promise ? answer.then(then) : then(answer));

// The worker's keys as the program takes them (key_queue.js's KeyReader or
// key_messages.js's KeyInbox), each answer noted for the page by note(...).
// checksMade: an Int32Array word the page reads when it stops the run, or none.
export class NotedKeys {
  constructor(keys, note, checksMade) {
    this.keys = keys;
    this.note = note;
    this.checksMade = checksMade;
    this.checks = 0;
  }

  read(target, timeoutMs) {
    return whenGiven(this.keys.read(target, timeoutMs), (got) => {
      this.note({ read: got > 0 ? target.slice(0, got) : got });
      return got;
    });
  }

  discard() {
    this.keys.discard();
  }

  breakPending() {
    return this.checked(this.keys.breakPending());
  }

  takeBreak() {
    return this.checked(this.keys.takeBreak());
  }

  checked(found) {
    if (found) this.note({ breakAt: this.checks });
    this.checks += 1;
    if (this.checksMade) Atomics.store(this.checksMade, 0, this.checks);
    return found;
  }
}

// The keys of a replay: the answers of its journal, in order.
export class JournalKeys {
  constructor({ reads, breaks, stopAt }) {
    this.reads = reads;
    this.breaks = breaks;
    this.stopAt = stopAt;
    this.readsTaken = 0;
    this.breaksFound = 0;
    this.checks = 0;
    this.over = false;  // the journal has no answer for a read: the run ends there
    this.taken = false;  // the break that ends it was taken
  }

  read(target) {
    if (this.readsTaken === this.reads.length) {
      this.over = true;
      return READ_INTERRUPTED;
    }
    const answer = this.reads[this.readsTaken++];
    if (typeof answer === 'number') return answer;
    target.set(answer);
    return answer.length;
  }

  discard() {}

  breakPending() {
    return this.check(false);
  }

  takeBreak() {
    return this.check(true);
  }

  // Where the run is to end, the break is pending until it is taken once, as
  // a press of the break key is.
  check(taking) {
    const check = this.checks++;
    if (this.breaks[this.breaksFound] === check) {
      this.breaksFound += 1;
      return true;
    }
    const ending = !this.taken && (this.over || (this.stopAt !== null && check >= this.stopAt));
    if (ending && taking) this.taken = true;
    return ending;
  }
}
