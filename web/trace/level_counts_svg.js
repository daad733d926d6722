// The shape of a big recursion, for a tree too large to draw whole: a bar for
// each level with the calls made at it, levels taken in bands of equal size
// when there are more than kMaxRows of them. Drawn as a part of a picture.
import { coord, text } from './trace_svg.js';
import { wholeNumbers as number } from '../shared/whole_numbers.js';

const kMaxRows = 40;
const kRowHeight = 14;
const kLabelWidth = 130;
const kBarWidth = 360;
const kCountGap = 6;

// perLevel: the calls made at each level, 0 first. Gives the rows, each
// {label, calls}.
export function levelRows(perLevel) {
  const band = Math.ceil(perLevel.length / kMaxRows);
  const rows = [];
  for (let first = 0; first < perLevel.length; first += band) {
    const last = Math.min(first + band, perLevel.length) - 1;
    const calls = perLevel.slice(first, last + 1).reduce((sum, n) => sum + n, 0);
    rows.push({ label: first === last ? `level ${first}` : `levels ${first} to ${last}`, calls });
  }
  return rows;
}

// The chart with its heading at left, top; gives {body, width, height}.
export function levelChart(perLevel, heading, left, top) {
  const rows = levelRows(perLevel);
  const most = Math.max(...rows.map((row) => row.calls), 1);
  const out = [text(left, top + 12, heading, 'font-weight="bold" fill="#1d2330"')];
  rows.forEach((row, i) => {
    const y = top + 20 + i * kRowHeight;
    const width = (row.calls / most) * kBarWidth;
    out.push(text(left + kLabelWidth - 6, y + 10, row.label, 'text-anchor="end" fill="#4a5568"'));
    out.push(`<rect x="${left + kLabelWidth}" y="${coord(y + 1)}" width="${coord(Math.max(width, 1))}" ` +
      `height="${kRowHeight - 3}" fill="#2b5fad"/>\n`);
    out.push(text(left + kLabelWidth + width + kCountGap, y + 10, number.format(row.calls), 'fill="#1d2330"'));
  });
  return {
    body: out.join(''),
    width: kLabelWidth + kBarWidth + 80,
    height: 20 + rows.length * kRowHeight + 8,
  };
}
