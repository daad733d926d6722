// scripts/screenshots draws every picture that the README shows, here into a
// folder of its own with the suite's drawer and site (SCREENSHOT, WEB_SITE):
// the script's own checks of count_up's pictures hold, and each picture is
// there, whole, at its size: the web page's a PNG of its screen, the
// others a well-formed SVG of the drawing's size.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, test } from 'node:test';

const ROOT = path.resolve(import.meta.dirname, '../..');

// The page opens at device scale 1 at every size, the phone's too: a pixel of
// its picture is a CSS pixel.
const DEVICE_SCALE = 1;
const SCREENS = [[1280, 800], [1024, 768], [800, 600], [390, 844], [1920, 1080]];
// 1280x800 with the browser zoomed to 200%: a page of 640 by 400 CSS pixels,
// two device pixels to each.
const ZOOMED = { file: 'web_page_1280x800_zoom200.png', width: 1280, height: 800 };
// An 80x25 terminal of 9x18 cells with a margin of 12; scripts/trace's call
// tree of fib_term 6 and its stack plot of count_up.
const SVGS = [
  ['vowel_paint.svg', 744, 474],
  ['count_up_error.svg', 744, 474],
  ['fib_term_tree.svg', 562, 364],
  ['count_up_stack.svg', 800, 360],
];

const PNG_SIGNATURE = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
const PNG_END = Buffer.from([0, 0, 0, 0, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82]);

// The PNG's size from its header; a file without the signature, the header
// first or the end chunk last fails.
function pngSize(file) {
  const bytes = readFileSync(file);
  assert.ok(bytes.subarray(0, 8).equals(PNG_SIGNATURE), `${file}: no PNG signature`);
  assert.equal(bytes.toString('latin1', 12, 16), 'IHDR', `${file}: no header first`);
  assert.ok(bytes.subarray(-12).equals(PNG_END), `${file}: cut short, no end chunk`);
  return { width: bytes.readUInt32BE(16), height: bytes.readUInt32BE(20) };
}

// Why text is not well-formed XML as the drawings write it, or null: one root
// element, every element closed in order, attributes quoted, no stray < or &.
function xmlFault(text) {
  const body = text.replace(/<!--[\s\S]*?-->/g, '');
  const entity = /&(?!(?:amp|lt|gt|quot|apos|#\d+|#x[0-9a-fA-F]+);)/;
  const tag = /^<(\/?)([A-Za-z_][\w:.-]*)((?:\s+[\w:.-]+\s*=\s*"[^"<]*")*)\s*(\/?)>$/;
  const open = [];
  let roots = 0;
  let at = 0;
  for (const [token] of body.matchAll(/<[^<>]*>|[^<]+/g)) {
    if (body.indexOf(token, at) !== at) return `a stray < at ${at}`;
    at += token.length;
    if (entity.test(token)) return `a stray & in ${token}`;
    if (!token.startsWith('<')) {
      if (open.length === 0 && token.trim() !== '') return `text outside the root: ${token}`;
      continue;
    }
    const [, closing, name, , empty] = token.match(tag) ?? [];
    if (name === undefined) return `not a tag: ${token}`;
    if (closing) {
      if (open.pop() !== name) return `</${name}> closes another element`;
    } else {
      if (open.length === 0 && ++roots > 1) return `a second root <${name}>`;
      if (!empty) open.push(name);
    }
  }
  if (at !== body.length) return `a stray < at ${at}`;
  if (open.length > 0) return `<${open.at(-1)}> never closed`;
  return roots === 1 ? null : 'no root element';
}

const out = mkdtempSync(path.join(os.tmpdir(), 'screenshots-'));
after(() => rmSync(out, { recursive: true, force: true }));

test('scripts/screenshots draws into the folder given, with the built drawer and site', () => {
  for (const name of ['SCREENSHOT', 'WEB_SITE']) {
    assert.ok(process.env[name], `${name} names what is built, so that nothing is built again`);
  }
  const run = spawnSync(path.join(ROOT, 'scripts/screenshots'), [out],
    { cwd: ROOT, encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
  assert.equal(run.status, 0,
    `scripts/screenshots ended with ${run.status}:\n${run.stdout}${run.stderr}`);
});

test('the web page is drawn at each screen size, in the class\'s language, and its Steps panel', () => {
  for (const [width, height] of SCREENS) {
    assert.deepEqual(pngSize(path.join(out, `web_page_${width}x${height}.png`)),
      { width: width * DEVICE_SCALE, height: height * DEVICE_SCALE });
  }
  const [[width, height]] = SCREENS;
  assert.deepEqual(pngSize(path.join(out, 'web_page_hr.png')),
    { width: width * DEVICE_SCALE, height: height * DEVICE_SCALE });
  assert.deepEqual(pngSize(path.join(out, ZOOMED.file)),
    { width: ZOOMED.width, height: ZOOMED.height });
  // The panel cut from the 1280x800 page: no wider than that page.
  const steps = pngSize(path.join(out, 'web_steps.png'));
  assert.ok(steps.width > 0 && steps.width <= SCREENS[0][0] * DEVICE_SCALE && steps.height > 0,
    `web_steps.png is ${steps.width}x${steps.height}`);
});

test('the screens and the trace pictures are well-formed SVG of their size', () => {
  for (const [name, width, height] of SVGS) {
    const text = readFileSync(path.join(out, name), 'utf8');
    assert.equal(xmlFault(text), null, name);
    const root = text.match(/^<svg xmlns="http:\/\/www\.w3\.org\/2000\/svg"[^>]*>/)?.[0];
    assert.ok(root, `${name} does not open with an SVG root`);
    const attribute = (key) => root.match(new RegExp(` ${key}="([^"]*)"`))?.[1];
    assert.deepEqual([attribute('width'), attribute('height')], [`${width}`, `${height}`], name);
    assert.equal(attribute('viewBox') ?? `0 0 ${width} ${height}`, `0 0 ${width} ${height}`, name);
  }
});

test('the well-formedness check finds what a cut or broken drawing shows', () => {
  const good = '<svg xmlns="http://www.w3.org/2000/svg" width="2" height="2">'
    + '<g><text x="1">a &amp; b</text></g><rect/></svg>\n';
  assert.equal(xmlFault(good), null);
  for (const bad of [good.slice(0, -8), good.replace('</text>', ''), good.replace('&amp;', '&'),
    good.replace('x="1"', 'x=1'), good.replace('<rect/>', '<rect'), `${good}<svg/>`, 'svg']) {
    assert.notEqual(xmlFault(bad), null, bad);
  }
});
