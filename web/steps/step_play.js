// Play: the steps moved on their own, forwards or backwards, at a speed the
// user chooses, until paused or until there is no step further that way.
// The player knows nothing of the panel: it is given the move to make at
// each tick, and the timer's functions (the window's, or a test's).

export const SPEEDS = Object.freeze({ least: 1, most: 20, first: 2 });  // steps a second

export const clampSpeed = (speed) =>
  Math.min(Math.max(Math.round(Number(speed) || SPEEDS.first), SPEEDS.least), SPEEDS.most);

export class StepPlayer {
  // move(direction): makes one step (+1 forwards, -1 backwards) and gives
  // whether another can follow; changed(direction): told when play starts
  // (+1 or -1) or stops (0).
  constructor({ move, changed = () => {}, timers = globalThis }) {
    this.move = move;
    this.changed = changed;
    this.timers = timers;
    this.speed = SPEEDS.first;
    this.direction = 0;
    this.timer = null;
  }

  get playing() {
    return this.direction !== 0;
  }

  // Plays the way direction says; the same way again pauses.
  toggle(direction) {
    if (this.direction === direction) this.pause();
    else this.play(direction);
  }

  play(direction) {
    this.pause();
    this.direction = direction;
    this.changed(direction);
    this.schedule();
  }

  pause() {
    if (this.timer !== null) this.timers.clearTimeout(this.timer);
    this.timer = null;
    if (this.direction === 0) return;
    this.direction = 0;
    this.changed(0);
  }

  setSpeed(speed) {
    this.speed = clampSpeed(speed);
    if (this.playing) {
      this.timers.clearTimeout(this.timer);
      this.schedule();
    }
  }

  schedule() {
    this.timer = this.timers.setTimeout(() => {
      this.timer = null;
      if (this.move(this.direction)) this.schedule();
      else this.pause();
    }, 1000 / this.speed);
  }
}
