// Scales the drawing of an 80 by 25 terminal to the width it is given: the
// terminal keeps its columns and rows (the program still sees 80 by 25), only
// the drawing changes. The frame's --terminal-least-scale (0 by default) and
// --terminal-most-scale (1) bound the scale: where the least is more than the
// width allows, the frame scrolls sideways inside its own box and keeps the
// cursor in view, so that a phone's terminal stays legible. The frame's
// max-height (none by default) bounds the scale too, so that a terminal
// scaled up past its own size stays within the screen's height. The
// widths and heights are the frame's own CSS pixels, which a zoom of the
// page's (CSS zoom) leaves as they are. The terminal's own size, unscaled, is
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
    this.resized = () => this.fit();  // the screen's height bounds the scale too
    window.addEventListener('resize', this.resized);
    this.columns = terminal.cols;
    this.cursor = () => terminal.buffer.active.cursorX;
    this.cursorMoves = terminal.onCursorMove(() => this.followCursor());
    this.fit();
  }

  // The frame's scale bound called name, or fallback where none is set.
  bound(style, name, fallback) {
    const value = parseFloat(style.getPropertyValue(name));
    return Number.isFinite(value) && value > 0 ? value : fallback;
  }

  // A frame that scrolls sideways keeps the cursor's column, and a few on
  // each side of it, in view.
  followCursor() {
    if (!this.scrolls) return;
    const cell = this.frame.scrollWidth / this.columns;
    const x = this.cursor() * cell;
    const margin = 4 * cell;
    const view = this.frame.clientWidth;
    if (x - margin < this.frame.scrollLeft) this.frame.scrollLeft = Math.max(x - margin, 0);
    else if (x + cell + margin > this.frame.scrollLeft + view) this.frame.scrollLeft = x + cell + margin - view;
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
    const least = this.bound(style, '--terminal-least-scale', 0);
    const tallest = parseFloat(style.maxHeight) - paddingHeight;  // NaN where none
    const most = Math.min(this.bound(style, '--terminal-most-scale', 1),
      tallest > 0 ? tallest / height : Infinity);
    const scale = Math.max(Math.min(most, room / width), Math.min(least, most));
    this.scale = scale;
    this.scrolls = width * scale > room + 0.5;
    this.frame.dataset.scrolls = String(this.scrolls);
    this.drawing.style.transform = scale !== 1 ? `scale(${scale})` : '';
    this.frame.style.width = `${Math.min(width * scale, room) + padding}px`;
    this.frame.style.height = `${height * scale + paddingHeight}px`;
    this.followCursor();
  }

  dispose() {
    this.observer.disconnect();
    window.removeEventListener('resize', this.resized);
    this.cursorMoves.dispose();
    delete this.frame.dataset.scrolls;
    this.drawing.style.transform = '';
    this.drawing.style.width = '';
    this.frame.style.width = '';
    this.frame.style.height = '';
  }
}
