// The programs' modules, each fetched and compiled once. A module that cannot
// be had fails with a NotLoaded error that says why in words (its words: the
// key of the run's end in the page's catalogs and its places); a failed load
// is tried again next time.
export class NotLoaded extends Error {
  constructor(key, params) {
    super(key);
    this.words = { key, params };
  }
}

const WASM_TYPE = 'application/wasm';

const modules = new Map();  // name: the promise of its compiled module

async function fetchAndCompile(name) {
  const file = `programs/${name}.wasm`;
  let response;
  try {
    response = await fetch(file);
  } catch {
    throw new NotLoaded('end.unreachable', { file });
  }
  if (!response.ok) {
    throw new NotLoaded('end.serverAnswered', { file, status: String(response.status) });
  }
  try {
    // A server that names the module's type otherwise still serves a module.
    if (response.headers.get('Content-Type')?.split(';')[0] === WASM_TYPE) {
      return await WebAssembly.compileStreaming(response);
    }
    return await WebAssembly.compile(await response.arrayBuffer());
  } catch (error) {
    throw new NotLoaded('end.notRunnable', { file, error: error.message });
  }
}

// Takes module (a promise of the compiled module of program name, fetched
// elsewhere: the first worker's; of null where that failed) as the
// program's, so that it is fetched once; where it failed, the program's
// module is fetched here.
export function adoptModule(name, module) {
  if (modules.has(name)) return;
  const adopted = module.then((compiled) => compiled ?? fetchAndCompile(name));
  adopted.catch(() => modules.delete(name));
  modules.set(name, adopted);
}

export function loadModule(name) {
  if (!modules.has(name)) {
    const module = fetchAndCompile(name);
    module.catch(() => modules.delete(name));
    modules.set(name, module);
  }
  return modules.get(name);
}
