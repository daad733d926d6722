// Makes a built site's program worker (run/worker_main.js) one file, with the
// modules it imports, however deep, inside it: a worker that starts finds
// its imports only as it reads each level, one round of requests after
// another, before the program can run.
//   node web/site/worker_bundle.mjs SITE_FOLDER
// Each module becomes a function run once, in the order of its imports,
// whose exports its importers take as constants; the forms of import and
// export it knows are the ones the worker's modules use, and any other
// stops the build. Runs under Node, as every .mjs module of web/ does (a .js
// one runs in the browser).
import { readFile, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const WORKER = 'run/worker_main.js';
const IMPORT = /^import\s+(?:\{([^}]*)\}\s+from\s+)?'([^']+)';$/;
const EXPORT_DECLARATION = /^export\s+((?:async\s+)?function\*?|class|const|let)\s+([A-Za-z_$][\w$]*)/;
const EXPORT_LIST = /^export\s+\{([^}]*)\};$/;

// "a, b as c" as [[a, b], [b, c]]: each name as it is there and as it is here.
const namesOf = (list) => list.split(',').map((item) => item.trim()).filter(Boolean)
  .map((item) => { const [there, here = there] = item.split(/\s+as\s+/); return [there, here]; });

const bindingName = (file) => `module_${file.replace(/[^\w]/g, '_')}`;

// Adds to modules, a map in the order they run (each after those it imports),
// file and the modules it imports, each with its body and its exports.
async function load(folder, file, modules, seen = new Set()) {
  if (seen.has(file)) {
    if (!modules.has(file)) throw new Error(`${file}: the worker's modules import each other in a ring`);
    return;
  }
  seen.add(file);
  const lines = (await readFile(path.join(folder, file), 'utf8')).split('\n');
  const body = [];
  const exports = [];
  for (const line of lines) {
    if (/^(import|export)\b/.test(line) && !/^import\s*\(/.test(line)) {
      const imported = IMPORT.exec(line);
      const declared = EXPORT_DECLARATION.exec(line);
      const listed = EXPORT_LIST.exec(line);
      if (imported) {
        const [, names, from] = imported;
        const target = path.posix.normalize(path.posix.join(path.posix.dirname(file), from));
        await load(folder, target, modules, seen);
        if (names !== undefined) {
          const pattern = namesOf(names).map(([there, here]) => (there === here ? here : `${there}: ${here}`));
          body.push(`const { ${pattern.join(', ')} } = ${bindingName(target)};`);
        }
      } else if (declared) {
        body.push(line.replace(/^export\s+/, ''));
        exports.push([declared[2], declared[2]]);
      } else if (listed) {
        exports.push(...namesOf(listed[1]).map(([here, there]) => [here, there]));
      } else {
        throw new Error(`${file}: a form of import or export the worker's bundle does not know: ${line}`);
      }
      continue;
    }
    body.push(line);
  }
  modules.set(file, { body, exports });
}

export async function bundleWorker(folder) {
  const modules = new Map();
  await load(folder, WORKER, modules);
  const parts = [`// ${WORKER} and the modules it imports, in one file (web/site/worker_bundle.mjs).`];
  for (const [file, { body, exports }] of modules) {
    const returned = exports.map(([here, there]) => (here === there ? here : `${there}: ${here}`));
    parts.push(`// ${file}`, `const ${bindingName(file)} = (() => {`, ...body,
      `return { ${returned.join(', ')} };`, '})();');
  }
  await writeFile(path.join(folder, WORKER), `${parts.join('\n')}\n`);
  return [...modules.keys()];
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [folder] = process.argv.slice(2);
  if (folder === undefined) {
    console.error('usage: node web/site/worker_bundle.mjs SITE_FOLDER');
    process.exit(2);
  }
  console.log(`The worker's file holds ${(await bundleWorker(folder)).length} modules`);
}
