// An object whose module loads only when asked for, standing in for it until
// then: the calls made on it meanwhile wait, and are made on it in their
// order once it is there. The page makes its Steps panel so, after its first
// prompt is shown, and still hands it every run's output from the start.
export class DeferredObject {
  // make(): a promise of the object (it imports its module), called once.
  constructor(make) {
    this.make = make;
    this.target = null;  // the object, once made
    this.waiting = [];   // [method, args] of the calls made before
    this.loading = null;
  }

  // Starts making the object, once; gives the promise of it.
  load() {
    this.loading ??= this.make().then((target) => {
      this.target = target;
      for (const [method, args] of this.waiting.splice(0)) target[method](...args);
      return target;
    });
    return this.loading;
  }

  // Calls the object's method, now if it is there (giving its answer), else
  // once it is (giving undefined now).
  call(method, ...args) {
    if (this.target !== null) return this.target[method](...args);
    this.waiting.push([method, args]);
    return undefined;
  }
}
