// Which of the page's languages a reader gets: 'en' or 'hr' (the class's
// language: Croatian, Bosnian and Serbian in Latin letters read the same
// catalog). The first that names one of them wins: the link's ?lang=, the
// reader's last choice (kept in local storage), the browser's preferred
// languages in their order; else English. A plain script as the catalogs
// are, for page/first_script.js too.
(() => {
  const words = (globalThis.PAGE_WORDS ??= {});
  const CLASS_LANGUAGES = ['hr', 'bs', 'sr', 'sh', 'cnr'];
  words.STORAGE_KEY = 'page-language';

  // A language tag as one of the page's languages ('hr-BA', 'sr-Latn-RS',
  // 'bs' give 'hr'; 'en-GB' gives 'en'), or null.
  words.pageLanguageOf = (tag) => {
    const primary = String(tag ?? '').toLowerCase().split(/[-_]/)[0];
    if (CLASS_LANGUAGES.includes(primary)) return 'hr';
    return primary === 'en' ? 'en' : null;
  };

  // asked: the link's lang= value, or null; stored: the kept choice, or
  // null; preferred: the browser's languages, most wanted first.
  words.choose = ({ asked = null, stored = null, preferred = [] }) => {
    for (const tag of [asked, stored, ...preferred]) {
      const language = words.pageLanguageOf(tag);
      if (language) return language;
    }
    return 'en';
  };

  // The choice for this page: under Node (no page, no browser) English.
  words.chosen = () => {
    if (typeof location === 'undefined' || typeof navigator === 'undefined') return 'en';
    let stored = null;
    try {
      stored = localStorage.getItem(words.STORAGE_KEY);
    } catch {
      // Storage that is turned off keeps no choice.
    }
    return words.choose({ asked: new URLSearchParams(location.search).get('lang'), stored,
      preferred: navigator.languages ?? [navigator.language] });
  };
})();
