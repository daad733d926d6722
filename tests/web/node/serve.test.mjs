// The local server (web/site/serve.mjs): the headers that isolate the page, the
// compressed forms made once, "not modified" by entity tag, and nothing
// served from outside its folder.
//   node --test tests/web/node/serve.test.mjs
import assert from 'node:assert/strict';
import { mkdtemp, mkdir, rm, symlink, writeFile } from 'node:fs/promises';
import { connect } from 'node:net';
import { tmpdir } from 'node:os';
import { gunzipSync, gzipSync } from 'node:zlib';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { serveFolder } from '../../../web/site/serve.mjs';

let root;
let site;
let server;
let port;

before(async () => {
  root = await mkdtemp(path.join(tmpdir(), 'serve-test-'));
  site = path.join(root, 'site');
  await mkdir(path.join(site, 'programs'), { recursive: true });
  await writeFile(path.join(site, 'index.html'), '<!doctype html>page');
  await writeFile(path.join(site, 'programs', 'count_up.wasm'), Buffer.from([0, 0x61, 0x73, 0x6d]));
  await writeFile(path.join(site, '.hidden'), 'hidden');
  await writeFile(path.join(root, 'secret.txt'), 'secret');
  await symlink(path.join(root, 'secret.txt'), path.join(site, 'link.txt'));
  let compressed;
  ({ server, compressed } = await serveFolder(site, 0));
  await compressed;  // the compressed forms, made as the server starts
  port = server.address().port;
});

after(async () => {
  server?.close();
  await rm(root, { recursive: true, force: true });
});

// Sends a request line as it is, with no client to tidy its path.
function request(line, headers = '', to = port) {
  return new Promise((resolve, reject) => {
    const socket = connect(to, '127.0.0.1', () => {
      socket.write(`${line}\r\nHost: 127.0.0.1\r\nConnection: close\r\n${headers}\r\n`);
    });
    let text = '';
    socket.on('data', (bytes) => { text += bytes.toString('latin1'); });
    socket.on('end', () => {
      const [head, ...body] = text.split('\r\n\r\n');
      resolve({
        status: Number(head.split(' ')[1]), head: head.toLowerCase(), body: body.join('\r\n\r\n'),
        tag: /^etag: (\S+)$/im.exec(head)?.[1],
      });
    });
    socket.on('error', reject);
  });
}

test('files of the folder come with the headers that isolate the page', async () => {
  const page = await request('GET / HTTP/1.1');
  assert.equal(page.status, 200);
  assert.equal(page.body, '<!doctype html>page');
  assert.match(page.head, /cross-origin-opener-policy: same-origin/);
  assert.match(page.head, /cross-origin-embedder-policy: require-corp/);
  assert.match(page.head, /content-type: text\/html/);
  const module = await request('GET /programs/count_up.wasm HTTP/1.1');
  assert.equal(module.status, 200);
  assert.match(module.head, /content-type: application\/wasm/);
});

test('text goes out compressed only to a client that takes it, brotli first', async () => {
  const plain = await request('GET /index.html HTTP/1.1');
  assert.doesNotMatch(plain.head, /content-encoding/);
  const gzip = await request('GET /index.html HTTP/1.1', 'Accept-Encoding: gzip\r\n');
  assert.match(gzip.head, /content-encoding: gzip/);
  const brotli = await request('GET /index.html HTTP/1.1', 'Accept-Encoding: gzip, br\r\n');
  assert.match(brotli.head, /content-encoding: br/);
});

test('a file asked for again by its entity tag is not sent again', async () => {
  const first = await request('GET /index.html HTTP/1.1', 'Accept-Encoding: br\r\n');
  const { tag } = first;
  const again = await request('GET /index.html HTTP/1.1',
    `Accept-Encoding: br\r\nIf-None-Match: ${tag}\r\n`);
  assert.equal(again.status, 304);
  assert.equal(again.body, '');
  assert.match(again.head, /cross-origin-embedder-policy: require-corp/);
  const otherEncoding = await request('GET /index.html HTTP/1.1', `If-None-Match: ${tag}\r\n`);
  assert.equal(otherEncoding.status, 200);
  assert.equal(otherEncoding.body, '<!doctype html>page');
});

test('a request listing the tag, weak or strong, or "*" is answered not modified', async () => {
  const { tag } = await request('GET /index.html HTTP/1.1', 'Accept-Encoding: br\r\n');
  const other = '"other-br"';
  for (const [listed, status] of [
    [tag, 304], [`W/${tag}`, 304], [`${other}, ${tag}`, 304], [`W/${other},W/${tag}`, 304],
    ['*', 304], [other, 200], [`"a,b", ${other}`, 200], [tag.slice(1, -1), 200],
    [`${tag.slice(0, -1)}x"`, 200], ['', 200],
  ]) {
    const answer = await request('GET /index.html HTTP/1.1',
      `Accept-Encoding: br\r\nIf-None-Match: ${listed}\r\n`);
    assert.equal(answer.status, status, listed);
    assert.equal(answer.tag, tag, listed);
  }
});

test('gzip forms are made once, at start, not for each answer', async () => {
  let calls = 0;
  const compress = async (body) => { ++calls; return gzipSync(body); };
  const counted = await serveFolder(site, 0, { compress });
  try {
    await counted.compressed;
    const made = calls;
    assert.ok(made > 0, 'the forms made at start');
    const to = counted.server.address().port;
    const answers = await Promise.all(Array.from({ length: 5 },
      () => request('GET /index.html HTTP/1.1', 'Accept-Encoding: gzip\r\n', to)));
    assert.equal(calls, made);
    for (const answer of answers) {
      assert.match(answer.head, /content-encoding: gzip/);
      assert.equal(answer.body, answers[0].body);
    }
    assert.equal(gunzipSync(Buffer.from(answers[0].body, 'latin1')).toString(), '<!doctype html>page');
    // A file changed since start still goes out by gzip, made for its answer.
    for (const text of ['export {};', 'export const changed = 1;']) {
      await writeFile(path.join(site, 'later.js'), text);
      const later = await request('GET /later.js HTTP/1.1', 'Accept-Encoding: gzip\r\n', to);
      assert.equal(gunzipSync(Buffer.from(later.body, 'latin1')).toString(), text);
    }
  } finally {
    counted.server.close();
  }
});

test('nothing outside the folder, nothing hidden, nothing but GET and HEAD', async () => {
  for (const target of ['/../secret.txt', '/%2e%2e/secret.txt', '/..%2fsecret.txt',
    '/programs/..%2f..%2fsecret.txt', '/%2E%2E%5Csecret.txt', '/link.txt', '/.hidden',
    '/%00', '/%zz', '/programs/missing.wasm']) {
    const answer = await request(`GET ${target} HTTP/1.1`);
    assert.equal(answer.status, 404, target);
    assert.doesNotMatch(answer.body, /secret|hidden/, target);
  }
  assert.equal((await request('POST / HTTP/1.1')).status, 405);
  assert.equal((await request('HEAD / HTTP/1.1')).body, '');
});
