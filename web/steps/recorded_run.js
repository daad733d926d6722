// A recorded run in a page of its own (scripts/trace's HTML file): the
// timeline of the steps over the run's trace and transcript, which the page
// holds in <script type="application/json" id="recorded-run">
//   {program, trace, transcript}   transcript: its bytes in base64
// The link #N shows step N. Its texts are in the reader's language, with the
// page's switch.
import { Terminal } from '../xterm/xterm.mjs';
import { fill } from '../shared/words.js';
import { LanguageSwitch } from '../shared/language_switch.js';
import { StepView } from './step_view.js';
import { parseTrace } from '../trace/trace_events.js';

fill(document);
new LanguageSwitch(document.getElementById('language-switch'));
const run = JSON.parse(document.getElementById('recorded-run').textContent);
const transcript = Uint8Array.from(atob(run.transcript), (ch) => ch.charCodeAt(0));
const view = new StepView(document.getElementById('steps'), {
  Terminal,
  terminalOptions: { cols: 80, rows: 25, fontFamily: 'ui-monospace, "DejaVu Sans Mono", monospace' },
  startStepping: null,
  linkTo: (program, step) => `#${step}`,
});
const wanted = () => Number(location.hash.slice(1)) || null;
view.start(run.program, { toStep: wanted() });
view.recordOutput(transcript);
view.end(parseTrace(run.trace));
window.addEventListener('hashchange', () => {
  if (wanted() !== null) view.go(wanted() - 1);
});
