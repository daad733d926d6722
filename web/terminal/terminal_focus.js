// How the focus enters and leaves the terminal. Tab and Shift+Tab move the
// focus on to the page's other controls as anywhere else in the page (the
// programs take no Tab key, so none of them misses it); a tap or click on
// the terminal focuses its input, which brings up a touch screen's keyboard.
// An add-on of the terminal's (terminal.loadAddon), loaded once it is open.
const isFocusKey = (event) => event.key === 'Tab' && !event.ctrlKey && !event.altKey
  && !event.metaKey;

export class TerminalFocus {
  activate(terminal) {
    this.frame = terminal.element.parentElement;  // the element it was opened in
    this.onTap = () => terminal.focus();
    terminal.attachCustomKeyEventHandler((event) => !isFocusKey(event));
    this.frame.addEventListener('click', this.onTap);
  }

  dispose() {
    this.frame.removeEventListener('click', this.onTap);
  }
}
