// The switch between the page's languages: one button for each, named in its
// own language, the current one pressed. A press changes every text of the
// page at once (shared/words.js), a run or a step going on as it was, and
// is kept as the reader's choice. The switch is one stop of the Tab key, on
// the language in use; the arrow keys move to the other.
import { language, onLanguage, setLanguage } from './words.js';

export class LanguageSwitch {
  // group: the element that holds the buttons, each with data-language.
  constructor(group) {
    this.buttons = [...group.querySelectorAll('button[data-language]')];
    for (const button of this.buttons) {
      button.addEventListener('click', () => setLanguage(button.dataset.language, { remember: true }));
    }
    group.addEventListener('keydown', (event) => this.move(event));
    this.mark(language());
    onLanguage((lang) => this.mark(lang));
  }

  move(event) {
    const step = { ArrowLeft: -1, ArrowUp: -1, ArrowRight: 1, ArrowDown: 1 }[event.key];
    const at = this.buttons.indexOf(event.target);
    if (step === undefined || at < 0 || event.altKey || event.ctrlKey || event.metaKey) return;
    event.preventDefault();
    const to = this.buttons[(at + step + this.buttons.length) % this.buttons.length];
    for (const button of this.buttons) button.tabIndex = button === to ? 0 : -1;
    to.focus();
  }

  mark(lang) {
    for (const button of this.buttons) {
      button.setAttribute('aria-pressed', String(button.dataset.language === lang));
      button.tabIndex = button.dataset.language === lang ? 0 : -1;
    }
  }
}
