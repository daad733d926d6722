// A module and all it imports by a relative path, as data: links, for a page
// that opens from a file and may load no file beside it
// (web/tools/trace_page.mjs). Each module's imports, those it makes as it
// loads (import ... from './NAME', import '../FOLDER/NAME') and those it
// makes later (import('./NAME')) alike, point at the links of the modules
// they name, made first. A module is named by its path from the folder the
// entry's path starts from, '/' between the parts: an import is resolved
// against the path of the module that makes it. Runs under Node, as every
// .mjs module of web/ does (a .js one runs in the browser).
import path from 'node:path';

// A module's relative imports, the quoted path in the second group.
const IMPORT = /(from |import |import\()'(\.\.?\/[^']+)'/g;

// The path of the module that importer imports as imported.
function resolved(importer, imported) {
  const name = path.posix.normalize(path.posix.join(path.posix.dirname(importer), imported));
  if (name.startsWith('../')) throw new Error(`${importer} imports ${imported}, outside the folder`);
  return name;
}

// The links of entry and the modules it imports, by path; sourceOf(name)
// gives the text of the module at that path.
export function moduleLinks(entry, sourceOf) {
  const links = new Map();
  const making = new Set();
  const link = (name) => {
    if (links.has(name)) return links.get(name);
    if (making.has(name)) throw new Error(`${name} imports itself through the modules it imports`);
    making.add(name);
    const source = sourceOf(name).replace(IMPORT,
      (whole, how, imported) => `${how}'${link(resolved(name, imported))}'`);
    links.set(name, `data:text/javascript;base64,${Buffer.from(source).toString('base64')}`);
    return links.get(name);
  };
  link(path.posix.normalize(entry));
  return links;
}
