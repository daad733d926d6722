// The page's catalogs (web/shared/words_en.js, words_hr.js) and their use:
// the same keys and places in both, a form for each plural category of the
// language, every key used by the page and every key the page names there;
// the language chosen from a link, a kept choice and the browser's
// languages; numbers and plurals by the language's Intl; the static texts of
// index.html and the manifest's the catalogs' own.
//   node --test tests/web/node/words.test.mjs
import assert from 'node:assert/strict';
import { readFileSync, readdirSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { CATALOGS, LANGUAGES, choose, number, prepareNumbers, say } from '../../../web/shared/words.js';
import { describeEnd } from '../../../web/run/page_run.js';

const WEB = path.join(import.meta.dirname, '../../../web');
const CATALOG_FILES = ['shared/words_en.js', 'shared/words_hr.js'];

const formsOf = (entry) => (typeof entry === 'string' ? [entry]
  : Object.entries(entry).filter(([name]) => name !== 'count').map(([, text]) => text));
const placesOf = (entry) => new Set(formsOf(entry).flatMap((text) => [...text.matchAll(/\{(\w+)\}/g)]
  .map((place) => place[1])));

// The page's sources, catalogs left out, by their paths from web/.
function sources() {
  const files = [];
  const walk = (folder) => {
    for (const entry of readdirSync(path.join(WEB, folder), { withFileTypes: true })) {
      const name = path.posix.join(folder, entry.name);
      if (entry.isDirectory()) walk(name);
      else if (/\.(m?js|html)$/.test(name) && !CATALOG_FILES.includes(name)) files.push(name);
    }
  };
  walk('');
  return new Map(files.map((name) => [name, readFileSync(path.join(WEB, name), 'utf8')]));
}

// The texts of the manifest and of index.html's noscript, which no script
// puts in (the last test checks them).
const STATIC_KEYS = ['app.shortName', 'app.description', 'page.noScript'];

test('both catalogs hold the same keys, with the same places, and a form for each plural category', () => {
  const [en, hr] = LANGUAGES.map((lang) => CATALOGS[lang]);
  assert.deepEqual(Object.keys(hr).sort(), Object.keys(en).sort());
  for (const key of Object.keys(en)) {
    assert.deepEqual([...placesOf(hr[key])].sort(), [...placesOf(en[key])].sort(), key);
  }
  for (const lang of LANGUAGES) {
    const categories = new Intl.PluralRules(lang).resolvedOptions().pluralCategories;
    for (const [key, entry] of Object.entries(CATALOGS[lang])) {
      if (typeof entry === 'string') continue;
      assert.ok(placesOf(entry).has(entry.count), `${lang} ${key} counts {${entry.count}}, not in it`);
      for (const category of categories) {
        assert.equal(typeof entry[category], 'string', `${lang} ${key} has no ${category} form`);
      }
    }
  }
});

test('every key is used by the page, and every key the page names is in the catalogs', () => {
  const texts = [...sources().values()].join('\n');
  const unused = Object.keys(CATALOGS.en).filter((key) => !STATIC_KEYS.includes(key)
    && !texts.includes(`'${key}'`)
    && !texts.includes(`"${key}"`));
  assert.deepEqual(unused, []);
  const prefixes = new Set(Object.keys(CATALOGS.en).map((key) => key.split('.')[0]));
  const named = [...texts.matchAll(/['"]([a-z]+\.[A-Za-z_]+)['"]/g)].map((found) => found[1])
    .filter((key) => prefixes.has(key.split('.')[0]) && !/\.(m?js|css|html|svg)$/.test(key));
  assert.deepEqual(named.filter((key) => !(key in CATALOGS.en)), []);
});

test('the language is the link\'s, else the kept choice, else the first of the browser\'s that the page has', () => {
  const cases = [
    [{ preferred: ['hr-HR', 'en'] }, 'hr'],
    [{ preferred: ['bs'] }, 'hr'],
    [{ preferred: ['sr-Latn-RS'] }, 'hr'],
    [{ preferred: ['sr-Cyrl'] }, 'hr'],
    [{ preferred: ['sh'] }, 'hr'],
    [{ preferred: ['cnr-ME'] }, 'hr'],
    [{ preferred: ['de-AT', 'bs-BA', 'en'] }, 'hr'],
    [{ preferred: ['en-GB', 'hr'] }, 'en'],
    [{ preferred: ['de', 'fr'] }, 'en'],
    [{ preferred: [] }, 'en'],
    [{ stored: 'en', preferred: ['hr'] }, 'en'],
    [{ stored: 'hr', preferred: ['en-US'] }, 'hr'],
    [{ asked: 'hr', stored: 'en', preferred: ['en'] }, 'hr'],
    [{ asked: 'en', stored: 'hr', preferred: ['hr'] }, 'en'],
    [{ asked: 'xx', stored: 'hr', preferred: ['en'] }, 'hr'],
  ];
  for (const [choice, lang] of cases) assert.equal(choose(choice), lang, JSON.stringify(choice));
});

test('numbers are grouped and counted things take their plural form by the language', () => {
  // Grouped by hand until the page makes its formatters, as Intl groups them.
  const wholes = [0, 7, 999, 1000, 16384, 123456, 1234567, 21220419715446];
  const grouped = (lang) => wholes.map((n) => number(n, lang));
  const byHand = LANGUAGES.map(grouped);
  prepareNumbers();
  assert.deepEqual(LANGUAGES.map(grouped), byHand);
  assert.deepEqual(byHand, LANGUAGES.map((lang) => wholes.map((n) => new Intl.NumberFormat(lang).format(n))));
  assert.equal(number(16384, 'en'), '16,384');
  assert.equal(number(16384, 'hr'), '16.384');
  assert.equal(number(21220419715446, 'en'), '21,220,419,715,446');
  assert.equal(number(999, 'hr'), '999');
  const calls = (n, lang) => say('tree.drawn', { calls: n }, lang);
  assert.deepEqual([1, 2, 5, 11, 21, 22, 25, 1000].map((n) => calls(n, 'hr')),
    ['1 poziv', '2 poziva', '5 poziva', '11 poziva', '21 poziv', '22 poziva', '25 poziva', '1.000 poziva']);
  assert.deepEqual([1, 2, 5].map((n) => calls(n, 'en')), ['1 call', '2 calls', '5 calls']);
  assert.deepEqual([1, 3, 516, 16384].map((n) => say('stack.bytes', { bytes: n }, 'hr')),
    ['1 bajt', '3 bajta', '516 bajtova', '16.384 bajta']);
  assert.equal(say('list.about', { program: 'gcd', asks: { key: 'asks.gcd' }, shows: { key: 'shows.gcd' } }, 'hr'),
    'gcd: pita dva broja, x i y; prikazuje njihov najveći zajednički djelitelj, Euklidovim algoritmom.');
});

// Every way a run ends, in both languages: what the run's state says.
test('every end of a run is told in both languages', () => {
  const ends = [
    [{ code: 0 }, 'ended normally', 'završio je normalno'],
    [{ code: 202, message: 'Runtime error 202 at 0000:0040.' },
      'ended with run-time error 202 at 0000:0040', 'završio je s pogreškom pri izvođenju 202 na adresi 0000:0040'],
    [{ code: 255, breakPressed: true }, 'ended by the break key, exit code 255',
      'završio je tipkom za prekid, izlazni kod 255'],
    [{ code: 255, stopped: true }, 'stopped, exit code 255', 'zaustavljen je, izlazni kod 255'],
    [{ code: 3 }, 'ended with exit code 3', 'završio je s izlaznim kodom 3'],
    [{ code: -1, fault: 'x' }, 'failed: x', 'nije uspio: x'],
    [{ code: null, notLoaded: { key: 'end.serverAnswered', params: { file: 'programs/gcd.wasm', status: '404' } } },
      "not started: the program's module programs/gcd.wasm could not be loaded (the server answered 404). "
        + 'Reload the page to try again.',
      'nije pokrenut: modul programa programs/gcd.wasm nije se mogao učitati (poslužitelj je odgovorio 404). '
        + 'Ponovno učitajte stranicu da biste pokušali opet.'],
  ];
  for (const [end, en, hr] of ends) {
    const { key, params } = describeEnd({ message: '', ...end });
    assert.deepEqual([say(key, params, 'en'), say(key, params, 'hr')], [en, hr]);
  }
});

test("index.html's own texts, its noscript and the manifest are the catalogs'", () => {
  const html = readFileSync(path.join(WEB, 'index.html'), 'utf8');
  const squeeze = (text) => text.replace(/<[^>]+>/g, '').replace(/\s+/g, ' ').trim();
  const marked = [...html.matchAll(/<(\w+)[^>]*\sdata-words="([\w.]+)"[^>]*>([\s\S]*?)<\/\1>/g)];
  assert.ok(marked.length >= 8);
  for (const [element, , key, text] of marked) {
    const lang = /\slang="(\w+)"/.exec(element)?.[1] ?? 'en';
    assert.equal(squeeze(text), say(key, {}, lang).replace(/<[^>]+>/g, ''), key);
  }
  const noscript = /<noscript>([\s\S]*?)<\/noscript>/.exec(html)[1];
  for (const lang of LANGUAGES) {
    const said = new RegExp(`<p lang="${lang}">([\\s\\S]*?)</p>`).exec(noscript)[1];
    assert.equal(squeeze(said), say('page.noScript', {}, lang));
  }
  const manifest = JSON.parse(readFileSync(path.join(WEB, 'manifest.webmanifest'), 'utf8'));
  const named = (lang) => ({ name: say('app.name', {}, lang), short_name: say('app.shortName', {}, lang),
    description: say('app.description', {}, lang) });
  assert.equal(manifest.lang, 'en');
  assert.deepEqual({ name: manifest.name, short_name: manifest.short_name, description: manifest.description },
    named('en'));
  assert.deepEqual(manifest.translations.hr, named('hr'));
});
