// The link to a step: #PROGRAM/step/N/KEYS, where KEYS are the keys typed in
// the run, so that another page runs the program on the same keys and shows
// step N (from 1) of its timeline. A link of one name alone, #PROGRAM, starts
// the program.

const STEP_PART = '/step/';

// The page's link to step n of a run of program on the keys typed.
export function stepLink(program, step, keys) {
  return `#${encodeURIComponent(program)}${STEP_PART}${step}/${encodeURIComponent(keys)}`;
}

// A link's hash (with or without its '#') as { program, step, keys }; step
// is null for a link that names a program only.
export function readLink(hash) {
  const text = hash.startsWith('#') ? hash.slice(1) : hash;
  const at = text.indexOf(STEP_PART);
  if (at < 0) return { program: decodeURIComponent(text), step: null, keys: '' };
  const rest = text.slice(at + STEP_PART.length);
  const slash = rest.indexOf('/');
  const step = Number(slash < 0 ? rest : rest.slice(0, slash));
  return {
    program: decodeURIComponent(text.slice(0, at)),
    step: Number.isInteger(step) && step >= 1 ? step : null,
    keys: slash < 0 ? '' : decodeURIComponent(rest.slice(slash + 1)),
  };
}
