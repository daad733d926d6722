// A module and all it imports from beside it, as data: links, for a page that
// opens from a file and may load no file beside it (web/trace_page.mjs). Each
// module's imports, those it makes as it loads (import ... from './NAME',
// import './NAME') and those it makes later (import('./NAME')) alike, point
// at the links of the modules it imports, made first.

// A module's imports of its neighbours, the quoted name in the second group.
const IMPORT = /(from |import |import\()'\.\/([^']+)'/g;

// The links of entry and the modules it imports, by name; sourceOf(name)
// gives a module's text.
export function moduleLinks(entry, sourceOf) {
  const links = new Map();
  const making = new Set();
  const link = (name) => {
    if (links.has(name)) return links.get(name);
    if (making.has(name)) throw new Error(`${name} imports itself through the modules it imports`);
    making.add(name);
    const source = sourceOf(name).replace(IMPORT, (whole, how, imported) => `${how}'${link(imported)}'`);
    links.set(name, `data:text/javascript;base64,${Buffer.from(source).toString('base64')}`);
    return links.get(name);
  };
  link(entry);
  return links;
}
