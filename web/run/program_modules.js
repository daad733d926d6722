// The programs' modules, each fetched and compiled once. A module that cannot
// be had fails with a NotLoaded error that says why in words; a failed load
// is tried again next time.
export class NotLoaded extends Error {}

const WASM_TYPE = 'application/wasm';

const modules = new Map();  // name: the promise of its compiled module

async function fetchAndCompile(name) {
  const file = `programs/${name}.wasm`;
  let response;
  try {
    response = await fetch(file);
  } catch {
    throw new NotLoaded(`the program's module ${file} could not be fetched: `
      + 'the server is out of reach, and the page was not kept for use offline');
  }
  if (!response.ok) {
    throw new NotLoaded(`the program's module ${file} could not be loaded `
      + `(the server answered ${response.status})`);
  }
  try {
    // A server that names the module's type otherwise still serves a module.
    if (response.headers.get('Content-Type')?.split(';')[0] === WASM_TYPE) {
      return await WebAssembly.compileStreaming(response);
    }
    return await WebAssembly.compile(await response.arrayBuffer());
  } catch (error) {
    throw new NotLoaded(`the program's module ${file} is not a module this browser can run `
      + `(${error.message})`);
  }
}

export function loadModule(name) {
  if (!modules.has(name)) {
    const module = fetchAndCompile(name);
    module.catch(() => modules.delete(name));
    modules.set(name, module);
  }
  return modules.get(name);
}
