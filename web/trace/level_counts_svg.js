// The shape of a big recursion, for a tree too large to draw whole: a bar for
// each level with the calls made at it, levels taken in bands of equal size
// when there are more than MAX_ROWS of them. Drawn as a part of a picture.
import { coord, text } from './trace_svg.js';
import { number, say } from '../shared/words.js';

const MAX_ROWS = 40;
const ROW_HEIGHT = 14;
const LABEL_WIDTH = 130;
const BAR_WIDTH = 360;
const COUNT_GAP = 6;

// perLevel: the calls made at each level, 0 first. Gives the rows, each
// {label, calls}.
export function levelRows(perLevel) {
  const band = Math.ceil(perLevel.length / MAX_ROWS);
  const rows = [];
  for (let first = 0; first < perLevel.length; first += band) {
    const last = Math.min(first + band, perLevel.length) - 1;
    const calls = perLevel.slice(first, last + 1).reduce((sum, n) => sum + n, 0);
    rows.push({ label: first === last ? say('chart.level', { level: String(first) })
      : say('chart.levels', { first: String(first), last: String(last) }), calls });
  }
  return rows;
}

// The chart with its heading at left, top; gives {body, width, height}.
export function levelChart(perLevel, heading, left, top) {
  const rows = levelRows(perLevel);
  const most = Math.max(...rows.map((row) => row.calls), 1);
  const out = [text(left, top + 12, heading, 'font-weight="bold" fill="#1d2330"')];
  rows.forEach((row, i) => {
    const y = top + 20 + i * ROW_HEIGHT;
    const width = (row.calls / most) * BAR_WIDTH;
    out.push(text(left + LABEL_WIDTH - 6, y + 10, row.label, 'text-anchor="end" fill="#4a5568"'));
    out.push(`<rect x="${left + LABEL_WIDTH}" y="${coord(y + 1)}" width="${coord(Math.max(width, 1))}" ` +
      `height="${ROW_HEIGHT - 3}" fill="#2b5fad"/>\n`);
    out.push(text(left + LABEL_WIDTH + width + COUNT_GAP, y + 10, number(row.calls), 'fill="#1d2330"'));
  });
  return {
    body: out.join(''),
    width: LABEL_WIDTH + BAR_WIDTH + 80,
    height: 20 + rows.length * ROW_HEIGHT + 8,
  };
}
