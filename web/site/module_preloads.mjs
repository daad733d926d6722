// Names every module the page's first screen imports, however deep, in a
// built site's index.html, as links that fetch them at once: without them the
// browser finds each level of imports only once the level before it is in,
// one round of requests after another, before the page can run at all.
//   node web/site/module_preloads.mjs SITE_FOLDER
// The modules are those the page's module scripts import statically, the
// terminal's first; a module imported later (import()) is left out. Runs
// under Node, as every .mjs module of web/ does (a .js one runs in the
// browser).
import { readFile, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const PAGE = 'index.html';
const MODULE_SCRIPT = /<script type="module" src="([^"]+)"/g;
const STATIC_IMPORT = /^\s*(?:import|export)\s[^'";]*?\bfrom\s*['"]([^'"]+)['"]|^\s*import\s*['"]([^'"]+)['"]/gm;
const MARK = '<!-- module preloads -->';

// The site's path of the module that file imports as from.
export const resolved = (file, from) => path.posix.normalize(path.posix.join(path.posix.dirname(file), from));

// The site's paths of the modules file imports statically (itself included),
// each once, depth first.
export async function importedBy(folder, file, seen) {
  if (seen.has(file)) return;
  seen.add(file);
  const text = await readFile(path.join(folder, file), 'utf8');
  for (const [, from, bare] of text.matchAll(STATIC_IMPORT)) {
    await importedBy(folder, resolved(file, from ?? bare), seen);
  }
}

export async function addModulePreloads(folder) {
  const pagePath = path.join(folder, PAGE);
  const page = await readFile(pagePath, 'utf8');
  if (!page.includes(MARK)) throw new Error(`${pagePath}: no ${MARK} to write the links at`);
  const seen = new Set();
  for (const [, script] of page.matchAll(MODULE_SCRIPT)) await importedBy(folder, script, seen);
  const scripts = new Set([...page.matchAll(MODULE_SCRIPT)].map(([, script]) => script));
  // The largest first (the terminal's), then in the order they are found.
  const modules = [...seen].filter((file) => !scripts.has(file))
    .sort((a, b) => Number(b.endsWith('.mjs')) - Number(a.endsWith('.mjs')));
  const links = modules.map((file) => `<link rel="modulepreload" href="${file}">`).join('\n  ');
  await writeFile(pagePath, page.replace(MARK, () => links));
  return modules;
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [folder] = process.argv.slice(2);
  if (folder === undefined) {
    console.error('usage: node web/site/module_preloads.mjs SITE_FOLDER');
    process.exit(2);
  }
  console.log(`The page preloads ${(await addModulePreloads(folder)).length} modules`);
}
