// scripts/trace's HTML file holds its modules as data: links: every module
// the entry imports, as it loads or later, is there and runs from its link.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { moduleLinks } from '../../../web/tools/module_links.mjs';

const sourceOf = (modules) => (name) => {
  if (!(name in modules)) throw new Error(`no module ${name}`);
  return modules[name];
};

test('the modules imported as the entry loads and those it imports later run from their links', async () => {
  const modules = {
    'entry.js': "import { one } from './one.js';\n"
      + "export const later = () => import('./two.js').then(({ two }) => [one, two]);\n",
    'one.js': 'export const one = { n: 1 };\n',
    'two.js': "import { one } from './one.js';\nexport const two = one.n + 1;\n",
  };
  const links = moduleLinks('entry.js', sourceOf(modules));
  assert.deepEqual([...links.keys()].sort(), ['entry.js', 'one.js', 'two.js']);
  for (const link of links.values()) assert.doesNotMatch(Buffer.from(link.split(',')[1], 'base64').toString(), /'\.\//);
  const { later } = await import(links.get('entry.js'));
  const [one, two] = await later();
  assert.equal(two, 2);
  assert.equal(one, (await import(links.get('one.js'))).one);  // one module, imported twice
});

test('imports across folders are resolved against the importing module, one link a path', async () => {
  const modules = {
    'steps/entry.js': "import { n } from '../trace/read.js';\nimport { m } from './near.js';\n"
      + 'export const sum = n + m;\n',
    'steps/near.js': "import { n } from '../trace/read.js';\nexport const m = n * 10;\n",
    'trace/read.js': "import { base } from '../shared/base.js';\nexport const n = base + 1;\n",
    'shared/base.js': 'export const base = 1;\n',
  };
  const links = moduleLinks('steps/entry.js', sourceOf(modules));
  assert.deepEqual([...links.keys()].sort(), Object.keys(modules).sort());
  for (const link of links.values()) assert.doesNotMatch(Buffer.from(link.split(',')[1], 'base64').toString(), /'\.\.?\//);
  assert.equal((await import(links.get('steps/entry.js'))).sum, 22);
  assert.throws(() => moduleLinks('top.js', sourceOf({ 'top.js': "import '../out.js';\n" })), /outside the folder/);
});

test('a module that imports itself through others is refused', () => {
  const modules = { 'a.js': "import './b.js';\n", 'b.js': "export const b = () => import('./a.js');\n" };
  assert.throws(() => moduleLinks('a.js', sourceOf(modules)), /a\.js imports itself/);
  const folders = { 'x/a.js': "import '../y/b.js';\n", 'y/b.js': "import '../x/a.js';\n" };
  assert.throws(() => moduleLinks('x/a.js', sourceOf(folders)), /x\/a\.js imports itself/);
});
