// The terminal screen as it was at a step: a terminal of its own, given the
// run's recorded output up to that step's position, drawn by the same
// terminal code as the live one. Going on from the screen shown writes only
// the bytes between; going back starts the screen afresh. Once the terminal
// has taken them, the screen's rows are also given as text (textElement), for
// a screen reader and a test, and the text's data-shown-bytes tells how
// many bytes the screen shows. On a narrow screen the drawing is scaled down
// to the width, as the live terminal's is, and no further than the page's
// CSS lets it be (--terminal-least-scale): past that it scrolls sideways.
import { TerminalFit } from '../terminal/terminal_fit.js';
import { PROGRAM_LANGUAGE } from '../shared/words.js';

const RESET = new Uint8Array([0x1b, 0x63]);  // ESC c: the terminal as it starts

export class StepScreen {
  // Terminal: the terminal class; options: the live terminal's.
  constructor(element, textElement, Terminal, options) {
    this.element = element;
    this.textElement = textElement;
    // Made and opened when first shown: a hidden terminal cannot measure its
    // font, and the making waits for a run's end or a step, not for the
    // panel's loading just after the first prompt.
    this.makeTerminal = () => new Terminal({ ...options, disableStdin: true, cursorBlink: false });
    this.terminal = null;
    this.output = new Uint8Array(0);
    this.shown = 0;
    this.fresh = true;  // false once the terminal shows an earlier run's bytes
  }

  // A new run: the next screen shown starts afresh, whatever the last run's
  // screen showed.
  restart() {
    this.output = new Uint8Array(0);
    this.shown = 0;
    this.fresh = this.terminal === null;
    delete this.textElement.dataset.shownBytes;
  }

  // The run's output so far: every byte the live terminal was given, in order.
  record(output) {
    this.output = output;
  }

  // Shows the screen once bytes bytes of the output were written (at most
  // all there are); gives that count.
  show(bytes) {
    if (this.terminal === null) {
      this.terminal = this.makeTerminal();
      this.terminal.open(this.element);
      this.terminal.loadAddon(new TerminalFit());
    }
    const upTo = Math.min(bytes, this.output.length);
    let more = this.output.subarray(this.shown, upTo);
    if (upTo < this.shown || !this.fresh) {  // a full reset, queued behind the bytes not yet drawn
      more = new Uint8Array(RESET.length + upTo);
      more.set(RESET);
      more.set(this.output.subarray(0, upTo), RESET.length);
    }
    this.shown = upTo;
    this.fresh = true;
    this.terminal.write(more, () => {
      if (this.shown !== upTo) return;  // a later step is on its way
      const rows = document.createElement('span');
      rows.lang = PROGRAM_LANGUAGE;  // the program's; the element's name is the page's
      rows.textContent = this.rows().join('\n');
      this.textElement.replaceChildren(rows);
      this.textElement.dataset.shownBytes = String(upTo);
    });
    return upTo;
  }

  // The screen's rows as text, trailing blanks cut.
  rows() {
    const buffer = this.terminal.buffer.active;
    const rows = [];
    for (let y = 0; y < this.terminal.rows; ++y) {
      rows.push(buffer.getLine(buffer.viewportY + y)?.translateToString(true) ?? '');
    }
    return rows;
  }
}
