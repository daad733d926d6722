// Serves the built site folder on this machine only, with the headers the
// page needs to be cross-origin isolated (its worker waits on shared memory):
//   node web/site/serve.mjs FOLDER [PORT]     PORT 0 picks a free one
// (serveFolder's plain option leaves those headers out, as most static hosts
// do: the site's service worker then adds them itself.)
// Only files inside the folder are served: a path that leaves it, hidden
// files and anything but GET and HEAD are refused. Text and modules go out
// compressed, by brotli to a browser that takes it once the file's brotli
// form is made, else by gzip; both forms are made once, as the server starts
// (gzip's first, off the event loop), so that no answer waits on another's
// compression. Each answer carries its content's hash as its entity tag, so
// that a second request for a file already held (a worker's imports the page
// loaded too) is answered "not modified", as is one whose If-None-Match
// lists that tag (weak or strong) or is "*".
// Runs under Node, as every .mjs module of web/ does (a .js one runs in the
// browser).
import { createServer } from 'node:http';
import { readdir, realpath, stat, readFile } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { createHash } from 'node:crypto';
import { promisify } from 'node:util';
import { brotliCompress, constants as zlibConstants, gzip as gzipCompress } from 'node:zlib';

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
const gzip = promisify(gzipCompress);

const hashOf = (body) => createHash('sha256').update(body).digest('base64url').slice(0, 27);

// The compressed forms of the folder's files as it was at start, by their
// content's hash: gzip's (promises, all begun at once: each takes a few
// milliseconds) and brotli's (made so far: brotli at its best takes long, so
// they are made one at a time, the largest file first; until a file's is
// made, it goes out by gzip). Memory stays bounded by the folder: a file
// changed since start goes out by gzip made for each answer, still off the
// event loop.
async function compressAhead(folder, forms, compress) {
  const files = [];
  for (const entry of await readdir(folder, { withFileTypes: true, recursive: true })) {
    const file = path.join(entry.parentPath ?? entry.path, entry.name);
    if (entry.isFile() && COMPRESSED.has(path.extname(file))) files.push(await readFile(file));
  }
  for (const body of files) {
    const hash = hashOf(body);
    if (!forms.gzip.has(hash)) forms.gzip.set(hash, compress(body));
  }
  await Promise.all(forms.gzip.values());
  for (const body of files.sort((a, b) => b.length - a.length)) {
    const hash = hashOf(body);
    if (!forms.br.has(hash)) forms.br.set(hash, await brotli(body, BROTLI));
  }
}

// The files read so far, by path: their content and its hash, kept while the
// file, its size and its time of change stay as they were, so that answers
// do not read and hash the same file each time (the folder's files at most).
const held = new Map();

async function contentOf(file) {
  const { ino, size, mtimeMs } = await stat(file);
  const version = `${ino} ${size} ${mtimeMs}`;
  const known = held.get(file);
  if (known?.version === version) return known;
  const content = await readFile(file);
  const read = { version, content, hash: hashOf(content) };
  held.set(file, read);
  return read;
}

// The encoding of the answer and its body: the best the browser takes, or none.
async function encode(body, hash, extension, accepted, forms, compress) {
  if (!COMPRESSED.has(extension)) return { encoding: null, encoded: body };
  if (/\bbr\b/.test(accepted) && forms.br.has(hash)) {
    return { encoding: 'br', encoded: forms.br.get(hash) };
  }
  if (/\bgzip\b/.test(accepted)) {
    return { encoding: 'gzip', encoded: await (forms.gzip.get(hash) ?? compress(body)) };
  }
  return { encoding: null, encoded: body };
}

// Whether an If-None-Match header names tag: "*", or a list of entity tags
// compared weakly (a W/ prefix on either side does not count).
function tagListed(header, tag) {
  if (header === undefined) return false;
  if (header.trim() === '*') return true;
  return [...header.matchAll(/(?:W\/)?("[^"]*")/g)].some(([, listed]) => listed === tag);
}

function refuse(response, status, text, isolation) {
  response.writeHead(status, { 'Content-Type': 'text/plain; charset=utf-8', ...isolation });
  response.end(`${text}\n`);
}

async function answer(root, request, response, { isolation, forms, compress }) {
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
  const { content, hash } = await contentOf(file);
  const extension = path.extname(file);
  const { encoding, encoded: body } = await encode(content, hash, extension,
    request.headers['accept-encoding'] ?? '', forms, compress);
  const tag = `"${hash}${encoding ? `-${encoding}` : ''}"`;
  const headers = {
    Vary: 'Accept-Encoding',
    'Cache-Control': 'no-cache',
    ETag: tag,
    ...isolation,
  };
  if (tagListed(request.headers['if-none-match'], tag)) {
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
// listens (compressed: a promise, settled once every compressed form is made).
// plain: without the isolating headers; compress: what makes a gzip form.
export async function serveFolder(folder, port = DEFAULT_PORT, { plain = false, compress = gzip } = {}) {
  const root = await realpath(folder);
  const forms = { gzip: new Map(), br: new Map() };
  const compressed = compressAhead(root, forms, compress).catch(() => {});
  const isolation = plain ? {}
    : { 'Cross-Origin-Resource-Policy': 'same-origin', ...ISOLATION_HEADERS };
  const server = createServer((request, response) => {
    answer(root, request, response, { isolation, forms, compress })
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
