// Makes the modules a built site's program worker and its page load files
// that each hold a module and those it imports: a browser finds a module's
// imports only as it reads each level, one round of requests after another,
// and each file costs a request and an answer of its own.
//   node web/site/module_bundle.mjs SITE_FOLDER
// The worker (run/worker_main.js) holds every module it imports, however
// deep. The page's first screen is three files: page/page_start.js, run as
// soon as it is in, page/page.js, and shared/first_screen.js, which holds
// the modules the first screen shares with those the page loads later
// (import()): the page's words, its language, each in one instance that
// both import. A module loaded later is a file with the modules only it
// imports; those two later ones share are a file each. The terminal's
// library stays as it is. The catalogs, plain scripts too (each sets its part
// of a global), are bundled as the modules are: as plain scripts they stay
// in their own files.
// Each bundled module becomes a function run once, in the order of its
// imports, whose exports its importers take as constants; its lines of
// comment are left out. The forms of import and export it knows are the
// ones these modules use, and any other stops the build. Runs under Node, as
// every .mjs module of web/ does (a .js one runs in the browser).
import { readFile, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { importedBy, resolved } from './module_preloads.mjs';

const WORKER = 'run/worker_main.js';
const PAGE_START = 'page/page_start.js';
const PAGE = 'page/page.js';
const SHARED = 'shared/first_screen.js';  // made by the build
const IMPORT = /^import\s+(?:\{([^}]*)\}\s+from\s+)?'([^']+)';(?:\s*\/\/.*)?$/;
const EXPORT_DECLARATION = /^export\s+((?:async\s+)?function\*?|class|const|let)\s+([A-Za-z_$][\w$]*)/;
const EXPORT_LIST = /^export\s+\{([^}]*)\};$/;
const EXPORT_DESTRUCTURED = /^export\s+const\s+\{([^}]*)\}\s*=/;
const LATER_IMPORT = /\bimport\(\s*'([^']+)'\s*\)/g;

// "a, b as c" as [[a, b], [b, c]]: each name as it is there and as it is here.
const namesOf = (list) => list.split(',').map((item) => item.trim()).filter(Boolean)
  .map((item) => { const [there, here = there] = item.split(/\s+as\s+/); return [there, here]; });

const bindingName = (file) => `module_${file.replace(/[^\w]/g, '_')}`;
const relative = (from, to) => {
  const way = path.posix.relative(path.posix.dirname(from), to);
  return way.startsWith('.') ? way : `./${way}`;
};

// Adds to bundle.modules, a map in the order they run (each after those it
// imports), file and the modules it imports, each with its body and its
// exports; a module in bundle.outside is imported, not bundled: from its own
// file (outside's value the file itself) or from the bundle that holds it.
async function load(folder, file, bundle) {
  const { seen } = bundle;
  if (seen.has(file)) {
    if (!bundle.modules.has(file)) throw new Error(`${file}: the bundle's modules import each other in a ring`);
    return;
  }
  seen.add(file);
  // An import of names over several lines as one line.
  const text = (await readFile(path.join(folder, file), 'utf8'))
    .replace(/^import\s+\{[^}]*\}/gm, (names) => names.replace(/\s*\n\s*/g, ' '));
  const lines = text.split('\n');
  const body = [];
  const exports = [];
  const movesAway = path.posix.dirname(file) !== path.posix.dirname(bundle.entry);
  let inTemplate = false;  // within a template literal of more than one line
  for (const line of lines) {
    const wasInTemplate = inTemplate;
    if ((line.match(/`/g) ?? []).length % 2 === 1) inTemplate = !inTemplate;
    if (!wasInTemplate && /^\s*(\/\/.*)?$/.test(line)) continue;
    // Both name places relative to the module's own file.
    if (movesAway && /\bimport\s*\(|\bimport\.meta\b/.test(line)) {
      throw new Error(`${file}: names a place relative to itself, away from ${bundle.entry}: ${line}`);
    }
    if (/^(import|export)\b/.test(line) && !/^import\s*\(/.test(line)) {
      const imported = IMPORT.exec(line);
      const declared = EXPORT_DECLARATION.exec(line);
      const listed = EXPORT_LIST.exec(line);
      const destructured = EXPORT_DESTRUCTURED.exec(line);
      if (imported) {
        const [, names, from] = imported;
        const target = resolved(file, from);
        if (bundle.outside.has(target)) bundle.imported.add(target);
        else await load(folder, target, bundle);
        if (names !== undefined) {
          const pattern = namesOf(names).map(([there, here]) => (there === here ? here : `${there}: ${here}`));
          body.push(`const { ${pattern.join(', ')} } = ${bindingName(target)};`);
        }
      } else if (declared) {
        body.push(line.replace(/^export\s+/, ''));
        exports.push([declared[2], declared[2]]);
      } else if (destructured) {
        body.push(line.replace(/^export\s+/, ''));
        const names = destructured[1].split(',').map((item) => item.split(':').at(-1).trim()).filter(Boolean);
        exports.push(...names.map((name) => [name, name]));
      } else if (listed) {
        exports.push(...namesOf(listed[1]).map(([here, there]) => [here, there]));
      } else {
        throw new Error(`${file}: a form of import or export the bundle does not know: ${line}`);
      }
      continue;
    }
    body.push(line);
  }
  bundle.modules.set(file, { body, exports });
}

// Writes entry's bundle over entry, with the modules it imports; outside as
// load takes it. Returns the bundled modules, entry last:
// the bundle exports entry's exports, and (shared) each module's, as its
// binding, for another bundle to import.
async function bundleModules(folder, entry, { outside = new Map(), shared = false } = {}) {
  const bundle = { entry, outside, modules: new Map(), imported: new Set(), seen: new Set() };
  await load(folder, entry, bundle);
  const parts = [`// ${entry} and the modules it imports, in one file (web/site/module_bundle.mjs).`];
  const fromBundles = new Map();
  for (const file of bundle.imported) {
    const source = outside.get(file);
    if (source === file) parts.push(`import * as ${bindingName(file)} from '${relative(entry, file)}';`);
    else fromBundles.set(source, [...(fromBundles.get(source) ?? []), bindingName(file)]);
  }
  for (const [source, bindings] of fromBundles) {
    parts.push(`import { ${bindings.join(', ')} } from '${relative(entry, source)}';`);
  }
  for (const [file, { body, exports }] of bundle.modules) {
    const returned = exports.map(([here, there]) => (here === there ? here : `${there}: ${here}`));
    parts.push(`// ${file}`, `const ${bindingName(file)} = (() => {`, ...body,
      `return { ${returned.join(', ')} };`, '})();');
  }
  const entryExports = bundle.modules.get(entry).exports.map(([, there]) => there);
  if (entryExports.length > 0) parts.push(`export const { ${entryExports.join(', ')} } = ${bindingName(entry)};`);
  if (shared) parts.push(`export { ${[...bundle.modules.keys()].map(bindingName).join(', ')} };`);
  await writeFile(path.join(folder, entry), `${parts.join('\n')}\n`);
  return [...bundle.modules.keys()];
}

export const bundleWorker = (folder) => bundleModules(folder, WORKER);

// The modules that module imports statically, however deep, itself included.
async function closure(folder, module) {
  const found = new Set();
  await importedBy(folder, module, found);
  return found;
}

// The modules the page loads later (import()), from the first screen's or
// from each other, as a map of each to the modules it imports (closure).
async function loadedLater(folder, firstScreen) {
  const later = new Map();
  const toRead = [...firstScreen];
  while (toRead.length > 0) {
    const file = toRead.pop();
    const text = await readFile(path.join(folder, file), 'utf8');
    for (const [, from] of text.matchAll(LATER_IMPORT)) {
      const root = resolved(file, from);
      if (later.has(root)) continue;
      later.set(root, await closure(folder, root));
      toRead.push(...later.get(root));
    }
  }
  return later;
}

export async function bundlePage(folder) {
  const firstScreen = await closure(folder, PAGE);
  const later = await loadedLater(folder, firstScreen);
  const laterModules = new Set([...later.values()].flatMap((modules) => [...modules]));
  const kept = [...new Set([...firstScreen, ...laterModules])].filter((file) => file.endsWith('.mjs'));
  const outside = new Map(kept.map((file) => [file, file]));
  // What the first screen shares with a later module is one file of its
  // own, which both import; page_start.js holds what else it imports, and
  // page.js the rest of the first screen.
  const shared = [...firstScreen].filter((file) => laterModules.has(file) && !outside.has(file));
  const bundles = [];
  const bundle = async (entry, options) => {
    const modules = await bundleModules(folder, entry, { outside, ...options });
    for (const file of modules) outside.set(file, file === entry ? file : entry);
    bundles.push([entry, modules]);
  };
  await writeFile(path.join(folder, SHARED), shared.map((file) => `import '${relative(SHARED, file)}';\n`).join(''));
  await bundle(SHARED, { shared: true });
  await bundle(PAGE_START, { shared: true });
  await bundle(PAGE);
  // A later module two later ones import is a file of its own, after those
  // it imports.
  const groups = (file) => [...later.values()].filter((modules) => modules.has(file)).length;
  const ownFile = async (file) => {
    if (outside.has(file)) return;
    for (const module of await closure(folder, file)) {
      if (module !== file && !outside.has(module)) await ownFile(module);
    }
    await bundle(file);
  };
  for (const file of laterModules) if (!later.has(file) && groups(file) > 1) await ownFile(file);
  for (const root of later.keys()) if (!outside.has(root)) await bundle(root);
  return { bundles, kept };
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [folder] = process.argv.slice(2);
  if (folder === undefined) {
    console.error('usage: node web/site/module_bundle.mjs SITE_FOLDER');
    process.exit(2);
  }
  const worker = await bundleWorker(folder);
  const { bundles, kept } = await bundlePage(folder);
  console.log(`The worker's file holds ${worker.length} modules; the page's: `
    + `${bundles.map(([entry, modules]) => `${entry} ${modules.length}`).join(', ')}; kept: ${kept.join(' ')}`);
}
