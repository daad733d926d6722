// Whether a text the page shows comes from its catalog of a language: the
// whole of one of the catalog's texts with its places filled in anyhow, or
// a piece of one between its <kbd> and <code> parts (a text node of such a
// text), or no words at all (a number, a sign). Shared by the catalogs' own
// test and the walk over the page's texts in a browser.
import { CATALOGS } from '../../../web/shared/words.js';

const squeeze = (text) => text.replace(/\s+/g, ' ').trim();
const escape = (text) => text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');

// Every form of every text of lang: { key, literal (its places as {name}), pattern }.
function formsOf(lang) {
  const forms = [];
  for (const [key, entry] of Object.entries(CATALOGS[lang])) {
    const texts = typeof entry === 'string' ? [entry]
      : Object.entries(entry).filter(([name]) => name !== 'count').map(([, text]) => text);
    for (const text of texts) {
      const literal = squeeze(text.replace(/<\/?(kbd|code)>/g, ''));
      const pattern = new RegExp(`^${literal.split(/\{\w+\}/).map(escape).join('.+?')}$`, 's');
      forms.push({ key, literal, pieces: literal.split(/\{\w+\}/), pattern });
    }
  }
  return forms;
}

const FORMS = new Map(Object.keys(CATALOGS).map((lang) => [lang, formsOf(lang)]));

// The key of the catalog text that text is (or a piece of), null where none
// is, '' for a text of no words.
export function catalogKeyOf(text, lang) {
  const shown = squeeze(text);
  if (!/\p{L}/u.test(shown)) return '';
  const forms = FORMS.get(lang);
  const whole = forms.find(({ pattern }) => pattern.test(shown));
  if (whole) return whole.key;
  return forms.find(({ pieces }) => pieces.some((piece) => piece.includes(shown)))?.key ?? null;
}
