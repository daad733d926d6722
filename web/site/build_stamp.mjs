// Writes a built site's version and the list of its files, each with the
// SHA-256 of its content (hex), into the site's service worker, so that the
// worker caches the whole site, keeps a file only with the content the build
// made, and a changed site is a new worker:
//   node web/site/build_stamp.mjs SITE_FOLDER
// The version is a hash of every file's path and bytes. Runs under Node, as
// every .mjs module of web/ does (a .js one runs in the browser).
import { createHash } from 'node:crypto';
import { readdir, readFile, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const WORKER_FILE = 'service_worker.js';
const SITE_LINE = /^const SITE = .*;$/m;

// The site's files as paths relative to folder, hidden ones and the worker
// left out, in a fixed order.
async function siteFiles(folder) {
  const entries = await readdir(folder, { recursive: true, withFileTypes: true });
  return entries.filter((entry) => entry.isFile())
    .map((entry) => path.relative(folder, path.join(entry.parentPath ?? entry.path, entry.name)))
    .map((file) => file.split(path.sep).join('/'))
    .filter((file) => file !== WORKER_FILE && !file.split('/').some((part) => part.startsWith('.')))
    .sort();
}

export async function stampWorker(folder) {
  const files = {};
  const hash = createHash('sha256');
  for (const file of await siteFiles(folder)) {
    const content = await readFile(path.join(folder, file));
    hash.update(`${file}\0`);
    hash.update(content);
    files[file] = createHash('sha256').update(content).digest('hex');
  }
  const version = hash.digest('hex').slice(0, 16);
  const workerPath = path.join(folder, WORKER_FILE);
  const worker = await readFile(workerPath, 'utf8');
  if (!SITE_LINE.test(worker)) throw new Error(`${workerPath}: no line "const SITE = ...;" to write`);
  const line = `const SITE = ${JSON.stringify({ version, files })};`;
  await writeFile(workerPath, worker.replace(SITE_LINE, () => line));
  return { version, files };
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [folder] = process.argv.slice(2);
  if (folder === undefined) {
    console.error('usage: node web/site/build_stamp.mjs SITE_FOLDER');
    process.exit(2);
  }
  const { version, files } = await stampWorker(folder);
  console.log(`The site's worker caches ${Object.keys(files).length} files, version ${version}`);
}
