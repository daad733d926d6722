// Serves the built site folder on this machine only, with the headers the
// page needs to be cross-origin isolated (its worker waits on shared memory):
//   node web/site/serve.mjs FOLDER [PORT]     PORT 0 picks a free one
// (serveFolder's plain option leaves those headers out, as most static hosts
// do: the site's service worker then adds them itself.)
// Only files inside the folder are served: a path that leaves it, hidden
// files and anything but GET and HEAD are refused. Text and modules go out
// compressed, by brotli to a browser that takes it once the file's brotli
// form is made (at start-up), else by gzip; each answer carries its
// content's hash as its entity tag, so that a second request for a file
// already held (a worker's imports the page loaded too) is answered
// "not modified". Runs under Node, as every .mjs module of web/ does (a .js
// one runs in the browser).
import { createServer } from 'node:http';
import { readdir, realpath, stat, readFile } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { createHash } from 'node:crypto';
import { promisify } from 'node:util';
import { brotliCompress, constants as zlibConstants, gzipSync } from 'node:zlib';

const HOST = '127.0.0.1';
const DEFAULT_PORT = 8000;

export const ISOLATION_HEADERS = {
  'Cross-Origin-Opener-Policy': 'same-origin',
  'Cross-Origin-Embedder-Policy': 'require-corp',
};

const COMPRESSED = new Set(['.html', '.js', '.mjs', '.css', '.wasm', '.svg', '.json', '.webmanifest']);

const CONTENT_TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
};

// The file a request's path names inside root, or null when it names none.
async function fileFor(root, urlPath) {
  let relative;
  try {
    relative = decodeURIComponent(urlPath);
  } catch {
    return null;
  }
  if (relative.includes('\0') || relative.includes('\\')) return null;
  const parts = relative.split('/').filter((part) => part !== '');
  if (parts.some((part) => part.startsWith('.'))) return null;  // also '..'
  let file = path.join(root, ...parts);
  try {
    if ((await stat(file)).isDirectory()) file = path.join(file, 'index.html');
    file = await realpath(file);  // a link may not lead out of the folder either
    if (!file.startsWith(root + path.sep) || !(await stat(file)).isFile()) return null;
  } catch {
    return null;
  }
  return file;
}

const BROTLI = {
  params: { [zlibConstants.BROTLI_PARAM_QUALITY]: zlibConstants.BROTLI_MAX_QUALITY },
};
const brotli = promisify(brotliCompress);

const hashOf = (body) => createHash('sha256').update(body).digest('base64url').slice(0, 27);

// The brotli forms made so far, by their content's hash. Brotli at its best
// takes long, so the forms are made one at a time as the server starts,
// the largest file first; until a file's is made, it goes out by gzip.
const brotliForms = new Map();

async function compressAhead(folder) {
  const files = [];
  for (const entry of await readdir(folder, { withFileTypes: true, recursive: true })) {
    const file = path.join(entry.parentPath ?? entry.path, entry.name);
    if (entry.isFile() && COMPRESSED.has(path.extname(file))) files.push(await readFile(file));
  }
  for (const body of files.sort((a, b) => b.length - a.length)) {
    const hash = hashOf(body);
    if (!brotliForms.has(hash)) brotliForms.set(hash, await brotli(body, BROTLI));
  }
}

// The encoding of the answer and its body: the best the browser takes, or none.
function encode(body, hash, extension, accepted) {
  if (!COMPRESSED.has(extension)) return { encoding: null, encoded: body };
  if (/\bbr\b/.test(accepted) && brotliForms.has(hash)) {
    return { encoding: 'br', encoded: brotliForms.get(hash) };
  }
  if (/\bgzip\b/.test(accepted)) return { encoding: 'gzip', encoded: gzipSync(body) };
  return { encoding: null, encoded: body };
}

function refuse(response, status, text, isolation) {
  response.writeHead(status, { 'Content-Type': 'text/plain; charset=utf-8', ...isolation });
  response.end(`${text}\n`);
}

async function answer(root, request, response, isolation) {
  if (request.method !== 'GET' && request.method !== 'HEAD') {
    refuse(response, 405, 'Only GET and HEAD', isolation);
    return;
  }
  const urlPath = new URL(request.url, 'http://localhost').pathname;
  const file = await fileFor(root, urlPath);
  if (file === null) {
    refuse(response, 404, 'Not found', isolation);
    return;
  }
  const content = await readFile(file);
  const extension = path.extname(file);
  const hash = hashOf(content);
  const { encoding, encoded: body } = encode(content, hash, extension,
    request.headers['accept-encoding'] ?? '');
  const tag = `"${hash}${encoding ? `-${encoding}` : ''}"`;
  const headers = {
    Vary: 'Accept-Encoding',
    'Cache-Control': 'no-cache',
    ETag: tag,
    ...isolation,
  };
  if (request.headers['if-none-match'] === tag) {
    response.writeHead(304, headers);
    response.end();
    return;
  }
  response.writeHead(200, {
    'Content-Type': CONTENT_TYPES[extension] ?? 'application/octet-stream',
    'Content-Length': body.length,
    ...(encoding ? { 'Content-Encoding': encoding } : {}),
    'X-Content-Type-Options': 'nosniff',
    ...headers,
  });
  response.end(request.method === 'HEAD' ? undefined : body);
}

// Starts serving folder; resolves to {server, url, compressed} once it
// listens (compressed: a promise, settled once every brotli form is made).
// plain: without the isolating headers.
export async function serveFolder(folder, port = DEFAULT_PORT, { plain = false } = {}) {
  const root = await realpath(folder);
  const compressed = compressAhead(root).catch(() => {});
  const isolation = plain ? {}
    : { 'Cross-Origin-Resource-Policy': 'same-origin', ...ISOLATION_HEADERS };
  const server = createServer((request, response) => {
    answer(root, request, response, isolation)
      .catch(() => refuse(response, 500, 'Server error', isolation));
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, HOST, resolve);
  });
  return { server, url: `http://${HOST}:${server.address().port}/`, compressed };
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [folder, port] = process.argv.slice(2);
  if (!folder) {
    console.error('usage: node web/site/serve.mjs FOLDER [PORT]');
    process.exit(2);
  }
  const { url } = await serveFolder(folder, port === undefined ? DEFAULT_PORT : Number(port));
  console.log(`Serving ${folder} at ${url} (Ctrl-C ends)`);
}
