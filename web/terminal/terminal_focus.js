// How the focus enters and leaves the terminal. Tab and Shift+Tab move the
// focus on to the page's other controls as anywhere else in the page (the
// programs take no Tab key, so none of them misses it); a tap or click on
// the terminal focuses its input, which brings up a touch screen's keyboard.
const isFocusKey = (event) => event.key === 'Tab' && !event.ctrlKey && !event.altKey
  && !event.metaKey;

export class TerminalFocus {
  // terminal: the open terminal; frame: the element it was opened in.
  constructor(terminal, frame) {
    this.frame = frame;
    this.onTap = () => terminal.focus();
    terminal.attachCustomKeyEventHandler((event) => !isFocusKey(event));
    frame.addEventListener('click', this.onTap);
  }

  dispose() {
    this.frame.removeEventListener('click', this.onTap);
  }
}
