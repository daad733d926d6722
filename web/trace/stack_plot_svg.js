// The stack over time as an SVG plot: the bytes in use after every event of
// the trace, against the routine calls made so far, under the 16384-byte
// budget with its 516-byte reserve; a refused call marked where it failed.
import { STACK_BYTES, STACK_RESERVE } from '../shared/runtime_constants.js';
import { refusal } from './trace_events.js';
import { coord, svgDocument, text } from './trace_svg.js';
import { say } from '../shared/words.js';

const WIDTH = 800;
const HEIGHT = 360;
const PLOT = { left: 72, right: 24, top: 44, bottom: 52 };
const BYTE_TICKS = [0, 1, 2, 3, 4].map((quarter) => (quarter * STACK_BYTES) / 4);
const MAX_EXACT_POINTS = 4000;  // beyond, each pixel column shows its lowest and highest

// [calls so far, bytes in use] after each event that changes the stack.
function usage(events) {
  const points = [];
  let calls = 0;
  for (const e of events) {
    if (e.kind === 'call' || e.kind === 'refuse') ++calls;
    if (e.kind === 'refuse' || e.free === undefined) continue;
    points.push([calls, STACK_BYTES - e.free]);
  }
  return { points, calls };
}

// A round step between about five ticks from 0 to most.
function tickStep(most) {
  const rough = Math.max(most / 5, 1);
  const power = 10 ** Math.floor(Math.log10(rough));
  return [1, 2, 5, 10].map((m) => m * power).find((step) => step >= rough);
}

// Points as a step line; many points become each column's lowest and highest.
function stepPath(points, x, y) {
  let d = '';
  if (points.length <= MAX_EXACT_POINTS) {
    let previous = null;
    for (const [calls, used] of points) {
      d += previous === null ? `M${coord(x(calls))},${coord(y(used))}`
        : `H${coord(x(calls))}V${coord(y(used))}`;
      previous = used;
    }
    return d;
  }
  const columns = new Map();
  for (const [calls, used] of points) {
    const column = Math.round(x(calls));
    const range = columns.get(column) ?? [used, used];
    columns.set(column, [Math.min(range[0], used), Math.max(range[1], used)]);
  }
  for (const [column, [low, high]] of columns) {
    d += `${d === '' ? 'M' : 'L'}${column},${coord(y(low))}V${coord(y(high))}`;
  }
  return d;
}

export function stackSvg(events, title) {
  const { points, calls } = usage(events);
  const plotWidth = WIDTH - PLOT.left - PLOT.right;
  const plotHeight = HEIGHT - PLOT.top - PLOT.bottom;
  const lastCall = Math.max(calls, 1);
  const x = (c) => PLOT.left + (c / lastCall) * plotWidth;
  const y = (bytes) => PLOT.top + plotHeight - (bytes / STACK_BYTES) * plotHeight;
  const out = [text(PLOT.left, 24, title, 'font-size="14" font-weight="bold" fill="#1d2330"')];

  const reserveTop = y(STACK_BYTES);
  out.push(`<rect x="${PLOT.left}" y="${coord(reserveTop)}" width="${plotWidth}" ` +
    `height="${coord(y(STACK_BYTES - STACK_RESERVE) - reserveTop)}" fill="#f7d9d4"/>\n`);
  for (const bytes of BYTE_TICKS) {
    out.push(`<line x1="${PLOT.left}" y1="${coord(y(bytes))}" x2="${PLOT.left + plotWidth}" ` +
      `y2="${coord(y(bytes))}" stroke="#dde3ec"/>\n`);
    out.push(text(PLOT.left - 6, y(bytes) + 4, String(bytes), 'text-anchor="end" fill="#4a5568"'));
  }
  out.push(text(PLOT.left + 6, y(STACK_BYTES) + 13,
    say('plot.reserve', { reserve: String(STACK_RESERVE), total: String(STACK_BYTES) }), 'fill="#b03020"'));
  const step = tickStep(lastCall);
  for (let c = 0; c <= lastCall; c += step) {
    out.push(text(x(c), PLOT.top + plotHeight + 18, String(c), 'text-anchor="middle" fill="#4a5568"'));
  }
  out.push(text(PLOT.left + plotWidth / 2, HEIGHT - 10, say('plot.calls'), 'text-anchor="middle" fill="#4a5568"'));
  out.push(text(16, PLOT.top + plotHeight / 2, say('plot.bytes'),
    `text-anchor="middle" fill="#4a5568" transform="rotate(-90 16 ${coord(PLOT.top + plotHeight / 2)})"`));

  out.push(`<path d="${stepPath(points, x, y)}" fill="none" stroke="#2b5fad" stroke-width="1.5"/>\n`);
  const refused = refusal(events);
  if (refused) {
    const rx = x(calls);
    const ry = y(STACK_BYTES - refused.free);
    out.push(`<circle cx="${coord(rx)}" cy="${coord(ry)}" r="4" fill="#c0392b"/>\n`);
    const call = refused.args === '' ? refused.routine : `${refused.routine}(${refused.args})`;
    const words = say('plot.refused', { call, level: String(refused.level), free: String(refused.free) });
    out.push(text(rx - 8, ry + 30, words,
      'text-anchor="end" fill="#b03020"'));
  }
  out.push(`<rect x="${PLOT.left}" y="${PLOT.top}" width="${plotWidth}" height="${plotHeight}" ` +
    'fill="none" stroke="#4a5568"/>\n');
  return svgDocument(WIDTH, HEIGHT, title, out.join(''));
}
