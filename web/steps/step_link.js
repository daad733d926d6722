// The link to a step: #PROGRAM/at/N/SPEED/KEYS, where N is the step (from 1)
// of the run's line steps (step_timeline.js), SPEED the steps a second that
// Play plays at, and KEYS the keys typed in the run, so that another page
// runs the program on the same keys and shows step N. An older link,
// #PROGRAM/step/N/KEYS, counted every event, the holds and releases of
// stack bytes too: it shows the step that event N is folded into. A link of
// one name alone, #PROGRAM, starts the program. The keys are encoded as a
// URI component, so no '/' of theirs divides the link.

const AT_PART = '/at/';
const EVENT_PART = '/step/';

// The page's link to step n of a run of program on the keys typed, played at speed.
export function stepLink(program, step, keys, speed) {
  return `#${encodeURIComponent(program)}${AT_PART}${step}/${speed}/${encodeURIComponent(keys)}`;
}

const whole = (text) => {
  const n = Number(text);
  return text !== '' && Number.isInteger(n) && n >= 1 ? n : null;
};

// A link's hash (with or without its '#') as { program, step, event, speed,
// keys }: step (a line step) or event (an older link's) from 1, or null for
// a link that names a program only; speed null where the link gives none.
export function readLink(hash) {
  const text = hash.startsWith('#') ? hash.slice(1) : hash;
  const found = [AT_PART, EVENT_PART].map((part) => [part, text.indexOf(part)]).find(([, at]) => at >= 0);
  if (!found) return { program: decodeURIComponent(text), step: null, event: null, speed: null, keys: '' };
  const [part, at] = found;
  const fields = text.slice(at + part.length).split('/');
  const n = whole(fields[0]);
  const speed = part === AT_PART && fields.length > 2 ? Number(fields[1]) : null;
  const keys = fields.length > 1 ? fields.at(-1) : '';
  return {
    program: decodeURIComponent(text.slice(0, at)),
    step: part === AT_PART ? n : null,
    event: part === EVENT_PART ? n : null,
    speed: Number.isFinite(speed) && speed > 0 ? speed : null,
    keys: decodeURIComponent(keys),
  };
}
