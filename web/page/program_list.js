// The list of programs: one button each, its name in view and what it asks
// and shows in its words (its description, read out after the name; in view on the line below
// the list for the program under the pointer or the focus, else the chosen
// one). The list is one stop of the Tab key: the arrow keys, Home and End
// move among the programs, Enter or Space chooses one.
import { put } from '../shared/words.js';

const MOVES = new Map([['ArrowRight', 1], ['ArrowDown', 1], ['ArrowLeft', -1],
  ['ArrowUp', -1]]);

export class ProgramList {
  // list: the <ul> to fill; about: the line that tells of one program;
  // programs: [{name, asks, shows}], asks and shows keys of the page's
  // catalogs; onChoose(name) is called on a choice.
  constructor(list, about, programs, onChoose) {
    this.about = about;
    this.programs = new Map(programs.map((program) => [program.name, program]));
    this.chosen = null;
    this.buttons = programs.map((program) => this.addButton(list, program, onChoose));
    this.makeCurrent(this.buttons[0]);
    this.tell(null);
    list.addEventListener('keydown', (event) => this.move(event));
    list.addEventListener('focusout', () => this.tell(null));
    list.addEventListener('pointerleave', () => this.tell(null));
  }

  addButton(list, { name, asks, shows }, onChoose) {
    const button = document.createElement('button');
    button.type = 'button';
    button.dataset.program = name;
    button.innerHTML = '<span class="program-name"></span>';
    button.querySelector('.program-name').textContent = name;
    // The name is the button's; what the program asks and shows describes it.
    const about = document.createElement('span');
    about.id = `program-${name}-about`;
    about.hidden = true;
    about.innerHTML = '<span class="program-asks"></span> <span class="program-shows"></span>';
    put(about.querySelector('.program-asks'), 'list.asks', { asks: { key: asks } });
    put(about.querySelector('.program-shows'), 'list.shows', { shows: { key: shows } });
    button.setAttribute('aria-describedby', about.id);
    button.addEventListener('click', () => onChoose(name));
    button.addEventListener('focus', () => this.tell(name));
    button.addEventListener('pointerenter', () => this.tell(name));
    const item = document.createElement('li');
    item.append(button, about);
    list.append(item);
    return button;
  }

  // Marks program name as the one chosen; it is the list's Tab stop from now.
  markChosen(name) {
    this.chosen = name;
    for (const button of this.buttons) {
      button.setAttribute('aria-current', String(button.dataset.program === name));
    }
    this.makeCurrent(this.buttons.find((button) => button.dataset.program === name));
    this.tell(null);
  }

  // No program can run: the buttons are disabled.
  disable() {
    for (const button of this.buttons) button.disabled = true;
  }

  focus() {
    this.buttons.find((button) => button.tabIndex === 0).focus();
  }

  makeCurrent(current) {
    for (const button of this.buttons) button.tabIndex = button === current ? 0 : -1;
  }

  move(event) {
    const at = this.buttons.indexOf(event.target.closest('button'));
    if (at < 0 || event.altKey || event.ctrlKey || event.metaKey) return;
    const last = this.buttons.length - 1;
    let to;
    if (MOVES.has(event.key)) to = Math.min(Math.max(at + MOVES.get(event.key), 0), last);
    else if (event.key === 'Home') to = 0;
    else if (event.key === 'End') to = last;
    else return;
    event.preventDefault();
    this.makeCurrent(this.buttons[to]);
    this.buttons[to].focus();
  }

  // Shows what program name asks and shows; null: the chosen one's, or how
  // to choose.
  // Every program's words are in the line, one on top of the other, and only
  // the one told is shown: the line is as tall as the longest, so that what
  // is below it never moves as the words change.
  tell(name) {
    const told = this.programs.has(name ?? this.chosen) ? name ?? this.chosen : '';
    if (!this.words) {
      const line = (key, params) => {
        const span = document.createElement('span');
        put(span, key, params);
        return span;
      };
      this.words = new Map([['', line('list.choose')],
        ...[...this.programs.values()].map((program) => [program.name,
          line('list.about', { program: program.name, asks: { key: program.asks },
            shows: { key: program.shows } })])]);
      this.about.replaceChildren(...this.words.values());
    }
    for (const [program, line] of this.words) line.hidden = program !== told;
    this.about.dataset.told = told;
  }
}
