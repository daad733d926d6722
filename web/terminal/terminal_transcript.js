// What the terminal shows, told to a screen reader: a log (a live region)
// that, once the output has settled, gets the text that is new on the
// screen since it last told: a prompt, a result, a run-time error's
// message. What the user types is not told again as the program echoes it;
// a burst that fills many rows is told by its last rows. The log keeps
// what it told during the run, to be read again. An add-on of the
// terminal's (terminal.loadAddon).
const QUIET_MS = 150;        // a burst of output is told once it pauses this long
const MAX_ROWS_TOLD = 4;     // of a burst over more rows, its last rows
const MAX_ENTRIES = 200;     // the oldest entries go first
const CONTROL_KEYS = /[\x00-\x1f\x7f]|\x1b\[[0-9;]*[A-Za-z~]/g;

export class TerminalTranscript {
  // log: an element with role="log"; lang: the language the program writes
  // in, given to each entry (the log's own name is in the page's).
  constructor(log, { lang = null } = {}) {
    this.log = log;
    this.lang = lang;
    this.timer = null;
    this.listeners = [];
    this.clear();
  }

  activate(terminal) {
    this.terminal = terminal;
    this.listeners = [
      terminal.onWriteParsed(() => this.tellSoon()),
      terminal.onData((data) => { this.echo += data.replace(CONTROL_KEYS, ''); }),
    ];
  }

  // A new run: nothing is on the screen, nothing told.
  clear() {
    clearTimeout(this.timer);
    this.told = new Map();  // the buffer's line number: its text as last told
    this.echo = '';         // typed, still to come back as the program's echo
    this.log.replaceChildren();
  }

  tellSoon() {
    clearTimeout(this.timer);
    this.timer = setTimeout(() => this.tell(), QUIET_MS);
  }

  tell() {
    const buffer = this.terminal.buffer.active;
    const news = [];
    for (let y = 0; y < this.terminal.rows; ++y) {
      const line = buffer.viewportY + y;
      const text = buffer.getLine(line)?.translateToString(true) ?? '';
      const before = this.told.get(line) ?? '';
      if (text === before) continue;
      this.told.set(line, text);
      const added = text.startsWith(before) ? text.slice(before.length) : text;
      const said = this.withoutEcho(added).trim();
      if (said !== '') news.push(said);
    }
    this.echo = '';
    if (news.length === 0) return;
    this.add(news.slice(-MAX_ROWS_TOLD).join('\n'));
  }

  // The echo of typed keys, at the start of new text after any blanks, is
  // left out.
  withoutEcho(added) {
    const text = added.trimStart();
    let i = 0;
    while (i < text.length && i < this.echo.length && text[i] === this.echo[i]) ++i;
    this.echo = this.echo.slice(i);
    return text.slice(i);
  }

  add(text) {
    const entry = document.createElement('p');
    entry.textContent = text;
    if (this.lang) entry.lang = this.lang;
    this.log.append(entry);
    while (this.log.childElementCount > MAX_ENTRIES) this.log.firstElementChild.remove();
  }

  dispose() {
    clearTimeout(this.timer);
    for (const listener of this.listeners) listener.dispose();
  }
}
