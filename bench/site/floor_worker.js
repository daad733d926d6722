// The floor page's worker, one file: runs the module with every import a
// function that does nothing, but write (its bytes to the page) and read
// (waits for ever: the floor stops at the first prompt).
self.onmessage = ({ data: module }) => {
  let memory = null;
  const imports = {};
  for (const { module: from, name, kind } of WebAssembly.Module.imports(module)) {
    if (kind === 'function') (imports[from] ??= {})[name] = () => 0;
  }
  imports.page.write = (address, size) => {
    self.postMessage(new Uint8Array(memory.buffer, address, size).slice());
  };
  imports.page.read = () => {
    Atomics.wait(new Int32Array(new SharedArrayBuffer(4)), 0, 0);
    return 0;
  };
  const instance = new WebAssembly.Instance(module, imports);
  memory = instance.exports.memory;
  instance.exports._start();
};
