// Scales the drawing of an 80 by 25 terminal down to the width it is given,
// never up: the terminal keeps its columns and rows (the program still sees
// 80 by 25), only the drawing shrinks. The terminal's own size, unscaled, is
// published as --terminal-width and --terminal-height on the layout element,
// when there is one, so that the page's grid can give it that much room and
// no more. An add-on of the terminal's (terminal.loadAddon), loaded once
// the terminal is open: the element it was opened in is the frame, whose
// padding stays unscaled.
export class TerminalFit {
  // layout: where the natural size is published, or none.
  constructor(layout = null) {
    this.layout = layout;
  }

  activate(terminal) {
    this.drawing = terminal.element;
    this.frame = this.drawing.parentElement;
    this.screen = this.drawing.querySelector('.xterm-screen');
    this.drawing.style.transformOrigin = '0 0';
    this.observer = new ResizeObserver(() => this.fit());
    this.observer.observe(this.frame.parentElement);
    this.observer.observe(this.screen);  // the terminal's own size changes with its font
    this.fit();
  }

  // The scale at which the drawing fits the room beside the frame's padding.
  fit() {
    const style = getComputedStyle(this.frame);
    const padding = parseFloat(style.paddingLeft) + parseFloat(style.paddingRight);
    const paddingHeight = parseFloat(style.paddingTop) + parseFloat(style.paddingBottom);
    const width = this.screen.offsetWidth;
    const height = this.screen.offsetHeight;
    if (width === 0) return;
    this.drawing.style.width = `${width}px`;
    this.layout?.style.setProperty('--terminal-width', `${width + padding}px`);
    this.layout?.style.setProperty('--terminal-height', `${height + paddingHeight}px`);
    const room = this.frame.parentElement.clientWidth - padding;
    const scale = Math.min(1, room / width);
    this.scale = scale;
    this.drawing.style.transform = scale < 1 ? `scale(${scale})` : '';
    this.frame.style.width = `${width * scale + padding}px`;
    this.frame.style.height = `${height * scale + paddingHeight}px`;
  }

  dispose() {
    this.observer.disconnect();
    this.drawing.style.transform = '';
    this.drawing.style.width = '';
    this.frame.style.width = '';
    this.frame.style.height = '';
  }
}
