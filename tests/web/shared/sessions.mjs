// The sessions that both the byte comparison (same_bytes.test.mjs) and the
// browser test (browser.test.mjs) play: every sample session of the README,
// the error stops, the break key, a long paste and Latin-2 letters.
//
// A session: the program, its steps, and what the screen and the page show
// at the end. Each step types keys once the program has shown the text
// `after` since the keys before (see shown_text.mjs), then leaves `pause`
// milliseconds before the next keys, if given (an Esc is Esc alone only
// when nothing follows it at once); '\r' is Enter, '\x03' the break key
// (Ctrl-C). A step's keys come in one piece to the program compared byte
// for byte; in the browser they are typed key by key, or pasted in one
// piece when the step says `paste`.
//   screen  the terminal's first rows at the end (trailing blanks cut); the
//           rest are blank
//   end     how the page puts the end in words

// A sample session of the README: the prompts answered in turn, the result
// rows, then Enter.
function sample(program, answers, result) {
  const steps = answers.map(([prompt, answer]) => ({ after: prompt, keys: `${answer}\r` }));
  steps.push({ after: result.join(''), keys: '\r' });
  const rows = [...answers.map(([prompt, answer]) => prompt + answer), ...result];
  return { name: `${program} sample`, program, steps, screen: rows.map((row) => row.trimEnd()),
    end: 'ended normally' };
}

const errorWords = (code, place) => `ended with run-time error ${code} at ${place}`;
const BREAK_WORDS = 'ended by the break key, exit code 255';

export const SAMPLE_SESSIONS = [
  sample('nested_root', [['...koliko: ', '10']], ['2.56']),
  sample('inverse_squares', [['...do kojeg broja: ', '10']], ['0.8180']),
  sample('base_convert', [['...broj: ', '120'], ['...baza: ', '2'],
    ['...ponovo......broj: ', '255'], ['...baza: ', '10'], ['...u bazu: ', '16']], ['1515']),
  sample('vowel_strip', [['...poruka: ', 'xyz'], ['...ponovo ...poruka: ', 'HELLO WORLD']],
    ['HLL WRLD']),
  sample('vowel_paint', [['...poruka: ', 'Hello']], ['Hello']),
  sample('count_up', [['...do kojeg broja: ', '5']], ['1 2 3 4 5 ']),
  sample('count_down', [['...do: ', '12']], ['121110987654321']),
  sample('binary_digits', [['...broj: ', '6']], ['110']),
  sample('read_limit', [['do kojeg broja: ', '7']], []),
  sample('fib_list', [['...koliko clanova: ', '7']], ['1 1 2 3 5 8 13 ']),
  sample('fib_sum', [['...koji clan: ', '7']], ['11235813', '33']),
  sample('fib_term', [['...koji clan: ', '24']], ['-19168']),
  sample('power', [['...baza: ', '2'], ['...eksponent: ', '15']], ['-32768']),
  sample('gcd', [['x: ', '12'], ['y: ', '-18']], ['-6']),
  sample('threes_sum', [['...n: ', '444']], ['-32458']),
];


export const ERROR_SESSIONS = [
  { name: 'count_up runs out of stack after 2644', program: 'count_up',
    steps: [{ after: '...do kojeg broja: ', keys: '3000\r' }],
    lastRows: ['38 2639 2640 2641 2642 2643 2644 Runtime error 202 at 0000:0040.'],
    end: errorWords(202, '0000:0040') },
  { name: 'count_up reads a number that is not valid', program: 'count_up',
    steps: [{ after: '...do kojeg broja: ', keys: 'abc\r' }],
    screen: ['...do kojeg broja: abc', 'Runtime error 106 at 0000:00C4.'],
    end: errorWords(106, '0000:00C4') },
  { name: 'gcd divides -32768 by -1', program: 'gcd',
    steps: [{ after: 'x: ', keys: '-32768\r' }, { after: 'y: ', keys: '-1\r' }],
    screen: ['x: -32768', 'y: -1', 'Runtime error 200 at 0000:0024.'],
    end: errorWords(200, '0000:0024') },
  { name: 'power with exponent 0', program: 'power',
    steps: [{ after: '...baza: ', keys: '2\r' }, { after: '...eksponent: ', keys: '0\r' }],
    screen: ['...baza: 2', '...eksponent: 0', 'Runtime error 202 at 0000:0008.'],
    end: errorWords(202, '0000:0008') },
];

export const BREAK_SESSIONS = [
  { name: 'break at a prompt', program: 'count_up',
    steps: [{ after: '...do kojeg broja: ', keys: '\x03' }],
    screen: ['...do kojeg broja: ^C'], end: BREAK_WORDS },
  { name: 'break while a line is typed', program: 'fib_list',
    steps: [{ after: '...koliko clanova: ', keys: '12' }, { after: '12', keys: '\x03' }],
    screen: ['...koliko clanova: 12^C'], end: BREAK_WORDS },
  { name: 'break at the final wait', program: 'count_down',
    steps: [{ after: '...do: ', keys: '5\r' }, { after: '54321', keys: 'ab' },
      { after: 'ab', keys: '\x03' }],
    screen: ['...do: 5', '54321ab^C'], end: BREAK_WORDS },
  // fib_term 42 computes for a while without writing (some tens of
  // milliseconds natively): the break is noticed at the result, which is
  // written first.
  // The pause lets the program take the line before the break comes: the
  // page sends each echo at once, so on a loaded machine the break could
  // otherwise overtake the Enter still waiting behind the echoed digits.
  { name: 'break during a long computation', program: 'fib_term',
    steps: [{ after: '...koji clan: ', keys: '42\r', pause: 20 }, { after: '42', keys: '\x03' }],
    screen: ['...koji clan: 42', '3128^C'], end: BREAK_WORDS },
  // Keys typed ahead and the break in one piece, as a paste delivers them: a
  // terminal takes the whole piece before the program wakes, so the program
  // never reads the keys before the break, nor those after it. fib_term 48
  // still computes natively (a few tenths of a second) when they come; the
  // page may be done with it and wait for the final Enter. The pause lets
  // the program take the line first, as in the session before.
  { name: 'break with keys typed ahead during a long computation', program: 'fib_term',
    steps: [{ after: '...koji clan: ', keys: '48\r', pause: 20 },
      { after: '48', keys: '7\r\x03', paste: true }],
    screen: ['...koji clan: 48', '2624^C'], end: BREAK_WORDS },
  { name: 'break with keys typed ahead while a line is typed', program: 'count_up',
    steps: [{ after: '...do kojeg broja: ', keys: '12' },
      { after: '12', keys: '34\x0356\r', paste: true }],
    screen: ['...do kojeg broja: 12^C'], end: BREAK_WORDS },
];

// Far more keys than the page's key ring holds, pasted at once: every line
// but the last has no vowel, so vowel_strip asks again after each; the last
// has Latin-2 letters.
const PASTED_LINES = 3000;
const pastedLine = (i) => `n${String(i).padStart(4, '0')}`;
const pasted = Array.from({ length: PASTED_LINES }, (_, i) => `${pastedLine(i)}\r`).join('');

export const PASTE_SESSION = {
  name: 'a long paste', program: 'vowel_strip',
  steps: [{ after: '...poruka: ', keys: `${pasted}pašteđ ended\r`, paste: true },
    { after: 'pštđ ndd', keys: '\r' }],
  lastRows: [`...ponovo ...poruka: ${pastedLine(PASTED_LINES - 1)}`,
    '...ponovo ...poruka: pašteđ ended', 'pštđ ndd'],
  end: 'ended normally',
};

// Letters of Latin-2 typed in UTF-8 are one character each (vowel_strip
// stops at 20 characters, which these would pass as bytes); a letter
// Latin-2 lacks is ignored.
export const LATIN2_SESSIONS = [
  { name: 'Latin-2 letters', program: 'vowel_strip',
    steps: [{ after: '...poruka: ', keys: 'Šišmiš čačka€ Đuru\r' },
      { after: 'Ššmš ččk Đr', keys: '\r' }],
    screen: ['...poruka: Šišmiš čačka Đuru', 'Ššmš ččk Đr'], end: 'ended normally' },
  { name: 'Latin-2 letters counted one each', program: 'vowel_paint',
    steps: [{ after: '...poruka: ', keys: `${'ž'.repeat(57)}a\r` },
      { after: 'a', keys: '\r' }],
    screen: [`...poruka: ${'ž'.repeat(57)}a`, `${'ž'.repeat(57)}a`], end: 'ended normally' },
];

// The editor's keys as a terminal sends them: Ctrl-F recalls the line before
// ("2"), Backspace (127) removes it, a cursor key is ignored.
export const EDITING_SESSION = {
  name: 'editing keys', program: 'power',
  steps: [{ after: '...baza: ', keys: '2\r' },
    { after: '...eksponent: ', keys: '\x06\x7f1\x1b[A5\r' }, { after: '-32768', keys: '\r' }],
  screen: ['...baza: 2', '...eksponent: 15', '-32768'], end: 'ended normally',
};

// Esc alone removes the line typed so far.
const ESC_PAUSE_MS = 300;
export const ESC_SESSION = {
  name: 'Esc alone', program: 'count_up',
  steps: [{ after: '...do kojeg broja: ', keys: '12' },
    { after: '12', keys: '\x1b', pause: ESC_PAUSE_MS },
    { after: '', keys: '5\r' }, { after: '12345', keys: '\r' }],
  screen: ['...do kojeg broja: 5', '1 2 3 4 5'], end: 'ended normally',
};

export const ALL_SESSIONS = [...SAMPLE_SESSIONS, ...ERROR_SESSIONS, ...BREAK_SESSIONS,
  PASTE_SESSION, ...LATIN2_SESSIONS, EDITING_SESSION, ESC_SESSION];
