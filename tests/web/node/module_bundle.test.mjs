// The built site's bundles: the first screen in its files and each module
// the page loads later in its own, every module in one instance however
// many files hold its importers, and the forms the bundle does not know
// refused rather than changed.
import assert from 'node:assert/strict';
import { mkdtemp, mkdir, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { pathToFileURL } from 'node:url';

import { bundlePage } from '../../../web/site/module_bundle.mjs';

async function siteOf(files) {
  const folder = await mkdtemp(path.join(tmpdir(), 'module-bundle-'));
  for (const [file, text] of Object.entries(files)) {
    await mkdir(path.dirname(path.join(folder, file)), { recursive: true });
    await writeFile(path.join(folder, file), text);
  }
  return folder;
}

// A counter the first screen and a later module both use, a module only the
// first screen uses, and one only the later one uses, in other folders.
const SITE = {
  'shared/count.js': '// A count kept by the module.\nlet count = 0;\nexport const next = () => ++count;\n',
  'page/names.js': "export const NAMES = ['a', 'b'];\n",
  'page/page_start.js': "import { next } from '../shared/count.js';\nimport { NAMES } from './names.js';\n"
    + 'export const started = () => [next(), NAMES.length];\n',
  'page/page.js': "import { started } from './page_start.js';  // first\nimport { NAMES } from './names.js';\n"
    + "export const later = () => import('../later/later.js').then(({ counted }) => [started(), counted(), NAMES]);\n",
  'later/own.js': 'export const OWN = 10;\n',
  'later/later.js': "import {\n  next,\n} from '../shared/count.js';\nimport { OWN as own } from './own.js';\n"
    + 'export function counted() {\n  return next() + own;\n}\n',
};

test('the first screen and a later module share one instance of what both import', async () => {
  const folder = await siteOf(SITE);
  try {
    const { bundles } = await bundlePage(folder);
    assert.deepEqual(Object.fromEntries(bundles), {
      'shared/first_screen.js': ['shared/count.js', 'shared/first_screen.js'],
      'page/page_start.js': ['page/names.js', 'page/page_start.js'],
      'page/page.js': ['page/page.js'],
      'later/later.js': ['later/own.js', 'later/later.js'],
    });
    const page = await readFile(path.join(folder, 'page/page.js'), 'utf8');
    assert.doesNotMatch(page, /from '\.\.\/shared\/count\.js'|from '\.\/names\.js'/);
    assert.doesNotMatch(await readFile(path.join(folder, 'shared/first_screen.js'), 'utf8'), /A count kept/);
    const { later } = await import(pathToFileURL(path.join(folder, 'page/page.js')));
    assert.deepEqual(await later(), [[1, 2], 12, ['a', 'b']]);
  } finally {
    await rm(folder, { recursive: true, force: true });
  }
});

test('a form of export the bundle does not know stops the build', async () => {
  const folder = await siteOf({ ...SITE, 'page/names.js': "export default ['a', 'b'];\n" });
  try {
    await assert.rejects(bundlePage(folder), /page\/names\.js: a form of import or export the bundle does not know/);
  } finally {
    await rm(folder, { recursive: true, force: true });
  }
});
