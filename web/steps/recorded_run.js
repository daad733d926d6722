// A recorded run in a page of its own (scripts/trace's HTML file): the
// timeline of the steps over the run's trace and transcript, which the page
// holds in <script type="application/json" id="recorded-run">
//   {program, trace, transcript}   transcript: its bytes in base64
// The link #PROGRAM/at/N/SPEED/ shows step N (step_link.js), played at
// SPEED; an older #N, the step that event N is folded into. Its texts are in
// the reader's language, with the page's switch.
import { Terminal } from '../xterm/xterm.mjs';
import { fill } from '../shared/words.js';
import { LanguageSwitch } from '../shared/language_switch.js';
import { StepView } from './step_view.js';
import { parseTrace } from '../trace/trace_events.js';
import { readLink, stepLink } from './step_link.js';

fill(document);
new LanguageSwitch(document.getElementById('language-switch'));
const run = JSON.parse(document.getElementById('recorded-run').textContent);
const transcript = Uint8Array.from(atob(run.transcript), (ch) => ch.charCodeAt(0));
const view = new StepView(document.getElementById('steps'), {
  Terminal,
  terminalOptions: { cols: 80, rows: 25, fontFamily: 'ui-monospace, "DejaVu Sans Mono", monospace' },
  startStepping: null,
  linkTo: (program, step, keys, speed) => stepLink(program, step, '', speed),
});
// The link's step as { toStep, toEvent, speed }.
function wanted() {
  const hash = location.hash.slice(1);
  if (/^\d+$/.test(hash)) return { toStep: null, toEvent: Number(hash), speed: null };
  const { step, event, speed } = readLink(hash);
  return { toStep: step, toEvent: event, speed };
}
view.start(run.program, wanted());
view.recordOutput(transcript);
view.end(parseTrace(run.trace));
window.addEventListener('hashchange', () => {
  const { toStep, toEvent, speed } = wanted();
  if (speed !== null) view.setSpeed(speed);
  if (toStep !== null) view.go(toStep - 1);
  else if (toEvent !== null) view.go(view.timeline.stepOf[Math.min(toEvent, view.timeline.length) - 1]);
});
