// The choice to fill the screen's width: the terminal is then scaled up to
// the width beside the stack view (and the height of the screen), the page
// loses its cap of width, and the panels' text grows with a wide screen
// (page.css, under :root[data-fill-width="true"]). It is on at first where
// the screen is wider than the page's cap, as a class's projector or a
// large monitor is, and off elsewhere; a choice made is remembered in the
// browser's storage for the next visit.
const STORED_AS = 'fill-width';
// Wider than the page's cap of 88rem, and its margins.
const WIDE_SCREEN = '(min-width: 90rem)';

export class FillWidthChoice {
  // box: the check box; root: the element marked data-fill-width; onChange()
  // is called once the mark has changed.
  constructor(box, root, onChange) {
    this.box = box;
    this.root = root;
    this.box.checked = this.stored() ?? matchMedia(WIDE_SCREEN).matches;
    this.mark();
    this.changed = () => {
      this.store();
      this.mark();
      onChange();
    };
    this.box.addEventListener('change', this.changed);
  }

  // The choice remembered, or null where none was made (or the storage
  // cannot be read, as in a private window that refuses it).
  stored() {
    try {
      const value = localStorage.getItem(STORED_AS);
      return value === null ? null : value === 'true';
    } catch {
      return null;
    }
  }

  store() {
    try {
      localStorage.setItem(STORED_AS, String(this.box.checked));
    } catch {
      // Not remembered: the choice holds for this visit.
    }
  }

  mark() {
    this.root.dataset.fillWidth = String(this.box.checked);
  }

  dispose() {
    this.box.removeEventListener('change', this.changed);
    delete this.root.dataset.fillWidth;
  }
}
