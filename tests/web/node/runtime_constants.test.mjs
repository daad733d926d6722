// The run-time's numbers in the page's JavaScript (web/shared/runtime_constants.js)
// against the C++ sources they come from: each line of that module names its
// constant and the file that defines it, and the value there must be the same.
//   node --test tests/web/node/runtime_constants.test.mjs
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';

import * as constants from '../../../web/shared/runtime_constants.js';

const ROOT = new URL('../../../', import.meta.url);
const MODULE = 'web/shared/runtime_constants.js';
// export const NAME = VALUE;  // kCppName path/of/its/file
const LINE = /^export const (\w+) = (-?\d+);\s*\/\/ (k\w+) (\S+)$/;

const source = (path) => readFileSync(new URL(path, ROOT), 'utf8');

// The value of a C++ integer constant written as a literal, or undefined.
function cppValue(path, name) {
  const definition = new RegExp(`constexpr [\\w:]+ ${name} = (-?[\\d']+);`).exec(source(path));
  return definition ? Number(definition[1].replaceAll("'", '')) : undefined;
}

test('every constant of the module names its C++ constant and has its value', () => {
  const lines = source(MODULE).split('\n').filter((line) => line.startsWith('export'));
  assert.ok(lines.length > 0);
  for (const line of lines) {
    const match = LINE.exec(line);
    assert.ok(match, `${MODULE}: "${line}" does not name the constant it mirrors`);
    const [, name, value, cppName, path] = match;
    assert.equal(constants[name], Number(value));
    assert.equal(cppValue(path, cppName), Number(value),
      `${name} is ${value}, ${cppName} in ${path} is ${cppValue(path, cppName)}`);
  }
});
