// The page's words: every text it says of its own comes from the catalog of
// the reader's language (words_en.js, words_hr.js; chosen by
// words_choice.js), whole, with its named places filled in:
//   say('steps.number', { step: 3, steps: 120 })    'Step 3 of 120', 'Korak 3 od 120'
//   put(element, key, params)         the element's text, said again on a change of language
//   putAttribute(element, 'aria-label', key, params)   the same for an attribute
//   fill(root)                        puts the texts that markup names by data-words
//   setLanguage('hr', { remember })   changes the language of the whole page at once
//   onLanguage(listener)              for what a view draws itself (pictures, lists)
//   number(16384)                     '16,384', '16.384'
//   prepareNumbers()                  makes the language's number format, after the first prompt
// A number in the places is written by the language's Intl.NumberFormat, and
// a text that counts something takes the form of the language's
// Intl.PluralRules category for its number. Both are made once for each
// language, on first need; a page's first NumberFormat takes long enough to
// hold up the first prompt (the stack view writes its budget before it), so
// the page makes it only after that prompt (prepareNumbers).
import './words_choice.js';
import './words_en.js';
import './words_hr.js';

const WORDS = globalThis.PAGE_WORDS;
export const LANGUAGES = ['en', 'hr'];
// The language the programs' prompts are in, whatever the page's: what the
// page tells of their screen is marked with it.
export const PROGRAM_LANGUAGE = 'hr';
export const CATALOGS = { en: WORDS.en, hr: WORDS.hr };
export const STORAGE_KEY = WORDS.STORAGE_KEY;
export const { choose, pageLanguageOf } = WORDS;

let current = WORDS.chosen();
const listeners = new Set();
const numberFormats = new Map();
const pluralRules = new Map();

export const language = () => current;

// Until the page asks for the formatters (prepareNumbers, once its first
// prompt is shown), a whole number is grouped here by the language's sign,
// as its NumberFormat groups it (the catalogs' test holds the two the same).
const GROUP_SIGN = { en: ',', hr: '.' };
let formatting = false;

export function prepareNumbers() {
  formatting = true;
  number(1000);
}

export function number(n, lang = current) {
  if (Number.isInteger(n) && n >= 0 && n < 1000) return String(n);
  if (!formatting && Number.isSafeInteger(n) && n >= 0) {
    return String(n).replace(/\B(?=(\d{3})+$)/g, GROUP_SIGN[lang]);
  }
  if (!numberFormats.has(lang)) numberFormats.set(lang, new Intl.NumberFormat(lang));
  return numberFormats.get(lang).format(n);
}

function form(entry, params, lang) {
  if (typeof entry === 'string') return entry;
  if (!pluralRules.has(lang)) pluralRules.set(lang, new Intl.PluralRules(lang));
  const category = pluralRules.get(lang).select(Number(params[entry.count]));
  return entry[category] ?? entry.other;
}

// The text of key in lang with its places filled: a number by number(), a
// { key, params } by its own text in the same language.
export function say(key, params = {}, lang = current) {
  const entry = CATALOGS[lang][key];
  if (entry === undefined) throw new Error(`no text ${key} in the ${lang} catalog`);
  return form(entry, params, lang).replace(/\{(\w+)\}/g, (place, name) => {
    const value = params[name];
    if (value === undefined) throw new Error(`${key} needs {${name}}`);
    if (typeof value === 'number') return number(value, lang);
    return typeof value === 'object' ? say(value.key, value.params, lang) : String(value);
  });
}

// The text as nodes: its <kbd> and <code> parts as those elements.
function nodesOf(text) {
  const nodes = [];
  let at = 0;
  for (const part of text.matchAll(/<(kbd|code)>(.*?)<\/\1>/g)) {
    if (part.index > at) nodes.push(text.slice(at, part.index));
    const element = document.createElement(part[1]);
    element.textContent = part[2];
    nodes.push(element);
    at = part.index + part[0].length;
  }
  if (at < text.length) nodes.push(text.slice(at));
  return nodes;
}

// The language an element's texts are in: its own lang, where it is in one
// of the page's other languages, else the page's.
function languageOf(element) {
  const own = element.getAttribute('lang');
  return LANGUAGES.includes(own) ? own : current;
}

// The elements whose texts are said again on a change: element: { text, attributes }.
const bound = new Map();
const PRUNE_AT = 400;

function bind(element, name, key, params) {
  if (bound.size > PRUNE_AT) {
    for (const held of bound.keys()) if (!held.isConnected) bound.delete(held);
  }
  const entry = bound.get(element) ?? { attributes: new Map() };
  if (name === null) entry.text = { key, params };
  else entry.attributes.set(name, { key, params });
  bound.set(element, entry);
}

// Says key into the element's text (name null) or its attribute name, in
// the element's language.
function show(element, name, key, params) {
  const text = say(key, params, languageOf(element));
  if (name === null) element.replaceChildren(...nodesOf(text));
  else element.setAttribute(name, text);
}

export function put(element, key, params = {}) {
  bind(element, null, key, params);
  show(element, null, key, params);
}

export function putAttribute(element, name, key, params = {}) {
  bind(element, name, key, params);
  show(element, name, key, params);
}

// A text that is no text of the page (a program's name, say): the element
// is no longer said again.
export function putOwn(element, text) {
  const entry = bound.get(element);
  if (entry) delete entry.text;
  element.textContent = text;
}

// Puts the texts that the markup under root names: data-words="key" the
// element's text, data-words-label="key" its aria-label; data-words-params
// (JSON) their places.
export function fill(root) {
  for (const element of root.querySelectorAll('[data-words], [data-words-label]')) {
    const params = element.dataset.wordsParams ? JSON.parse(element.dataset.wordsParams) : {};
    if (element.dataset.words) put(element, element.dataset.words, params);
    if (element.dataset.wordsLabel) putAttribute(element, 'aria-label', element.dataset.wordsLabel, params);
    delete element.dataset.words;
    delete element.dataset.wordsLabel;
  }
}

// listener(language) is called after each change of language; gives the
// function that stops it.
export function onLanguage(listener) {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

// lang: one of LANGUAGES. remember: keep it as the reader's choice; a link
// that names a language is made to name this one.
export function setLanguage(lang, { remember = false } = {}) {
  if (!LANGUAGES.includes(lang)) throw new Error(`no language ${lang}`);
  if (remember) {
    try {
      localStorage.setItem(STORAGE_KEY, lang);
    } catch {
      // Storage that is turned off keeps no choice: the page changes all the same.
    }
    const address = new URL(location.href);
    if (address.searchParams.has('lang')) {
      address.searchParams.set('lang', lang);
      history.replaceState(history.state, '', address);
    }
  }
  if (lang === current) return;
  current = lang;
  showLanguage();
  for (const [element, { text, attributes }] of bound) {
    if (!element.isConnected) {
      bound.delete(element);
      continue;
    }
    if (text) show(element, null, text.key, text.params);
    for (const [name, { key, params }] of attributes) show(element, name, key, params);
  }
  for (const listener of listeners) listener(lang);
}

function showLanguage() {
  if (typeof document !== 'undefined') document.documentElement.lang = current;
}
showLanguage();
