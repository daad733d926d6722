// What a stretch of terminal output shows, as far as waiting for it goes: its
// characters without the escape sequences, control bytes and blanks (the
// terminal drawing moves the cursor over blanks instead of writing them).
const SEQUENCES = /\x1b\[[0-9;?]*[ -/]*[@-~]|\x1b[@-_]|[\x00-\x20\x7f]/g;

export function shownText(text) {
  return text.replace(SEQUENCES, '');
}

// Whether output (UTF-8 bytes) shows text.
export function shows(output, text) {
  return shownText(output.toString('utf8')).includes(shownText(text));
}
