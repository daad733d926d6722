// The page's worker with its computation timed (worker_timing.js).
import './worker_timing.js';
import './worker_main.js';
