// The part of a call tree around one chosen call, at a size one can read:
// its caller at the top, the calls that caller made beside it, and under
// the chosen call the calls it made, as many levels of them as fit the
// width the picture has. Of a row of more calls than fit, those nearest the
// chosen one are drawn, each end naming how many more there are. A call
// whose calls are not drawn has a short dashed line under its box.
// index: call_index.js's. The part is laid out by the widths of its boxes
// alone (a call's box as call_tree_svg.js draws it), so that it is the same
// in every engine.
import { coord, svgDocument, text } from './trace_svg.js';
import { boxLines, CHAR_WIDTH } from './call_tree_svg.js';
import { say } from '../shared/words.js';

const LINE_HEIGHT = 15;
const PADDING = 8;        // each side of a box's text
const ROOM = 10;          // above and below it, so that a box of one line is 25 px high
const GAP = 12;           // between neighbouring boxes
const LEVEL_HEIGHT = 62;
const MARGIN = 12;
const STUB = 14;          // the dashed line under a call whose calls are not drawn

const MAX_CHILDREN = 8;   // of the chosen call's calls, from its first
const MAX_BESIDE = 4;     // calls drawn each side of the chosen one
const MAX_BELOW = 4;      // levels under the chosen call
const MAX_DEEPER = 4;     // calls drawn of each call further below, from its first
const MAX_BOXES = 64;

// A box of a call: { call, lines, width, height, children (boxes), more
// (its calls are not all drawn) }; a box that stands for the calls not drawn
// at one end of a row: { call (the nearest of them), hidden (how many), ... }.
function callBox(index, call) {
  const lines = boxLines({ routine: index.routine[call], args: index.args[call],
    refused: index.refused[call] === 1, free: index.free[call], result: index.result[call] });
  return { call, lines, children: [], more: index.childCount[call] > 0,
    ...boxSize(lines) };
}

function hiddenBox(call, hidden) {
  const lines = [say('calls.more', { calls: hidden })];
  return { call, hidden, lines, children: [], more: false, ...boxSize(lines) };
}

function boxSize(lines) {
  return { width: Math.max(...lines.map((line) => line.length)) * CHAR_WIDTH + 2 * PADDING,
    height: lines.length * LINE_HEIGHT + ROOM };
}

// The row of calls under box's call: up to count from its first, the rest
// in one box at the end; below levels more under each.
function addCalls(index, box, count, below, budget) {
  const made = index.children(box.call, count);
  for (const call of made) {
    if (budget.boxes <= 0) break;
    --budget.boxes;
    const child = callBox(index, call);
    if (below > 1) addCalls(index, child, MAX_DEEPER, below - 1, budget);
    box.children.push(child);
  }
  const shown = box.children.length;
  if (shown > 0) {
    box.more = false;
    if (shown < index.childCount[box.call]) {
      const last = box.children[shown - 1].call;
      box.children.push(hiddenBox(index.next[last], index.childCount[box.call] - shown));
    }
  }
}

// The part for one choice of sizes: { before, after } calls beside the
// chosen one, children of its calls, below levels of them.
function part(index, chosen, { before, after, children, below }) {
  const budget = { boxes: MAX_BOXES };
  const box = callBox(index, chosen);
  if (children > 0) addCalls(index, box, children, below, budget);
  const caller = index.parent[chosen];
  if (caller < 0) return box;
  const top = callBox(index, caller);
  top.more = false;
  const row = [];
  let first = chosen;
  for (let i = 0; i < before && index.previous[first] >= 0; ++i) {
    first = index.previous[first];
    row.unshift(callBox(index, first));
  }
  if (index.previous[first] >= 0) row.unshift(hiddenBox(index.previous[first], index.position[first]));
  row.push(box);
  let last = chosen;
  for (let i = 0; i < after && index.next[last] >= 0; ++i) {
    last = index.next[last];
    row.push(callBox(index, last));
  }
  if (index.next[last] >= 0) {
    row.push(hiddenBox(index.next[last], index.childCount[caller] - 1 - index.position[last]));
  }
  top.children = row;
  return top;
}

// Sizes each box's span (the width it and the boxes under it need) and the
// width of the row of boxes under it, children first.
function measure(box) {
  for (const child of box.children) measure(child);
  box.rowWidth = box.children.reduce((sum, child) => sum + child.span + GAP, -GAP);
  box.span = Math.max(box.width, box.rowWidth);
  return box.span + 2 * MARGIN;
}

function place(box, left, row) {
  box.x = left + box.span / 2;
  box.y = MARGIN + row * LEVEL_HEIGHT;
  let x = left + (box.span - box.rowWidth) / 2;
  for (const child of box.children) {
    place(child, x, row + 1);
    x += child.span + GAP;
  }
}

// The part around chosen that fits width: the chosen call, its caller and
// its first calls first, the calls beside it next, then the levels below,
// then more calls beside it. Where even the least is wider, that is drawn
// (the picture then scrolls). Gives the top box.
export function partAround(index, chosen, width) {
  const count = index.childCount[chosen];
  const sizes = { before: 0, after: 0, children: Math.min(count, MAX_CHILDREN), below: 1 };
  const fits = (tried) => measure(part(index, chosen, tried)) <= width;
  while (sizes.children > 1 && !fits(sizes)) --sizes.children;
  const grow = (name, most) => {
    while (sizes[name] < most) {
      const tried = { ...sizes, [name]: sizes[name] + 1 };
      if (!fits(tried)) return;
      sizes[name] += 1;
    }
  };
  grow('before', 1);
  grow('after', 1);
  if (sizes.children === Math.min(count, MAX_CHILDREN)) grow('below', MAX_BELOW);
  for (let most = 2; most <= MAX_BESIDE; ++most) {
    grow('after', most);
    grow('before', most);
  }
  const top = part(index, chosen, sizes);
  measure(top);
  place(top, MARGIN, 0);
  return top;
}

// Every box of the part, each before the boxes under it.
export function partBoxes(top) {
  const boxes = [];
  const walk = (box) => {
    boxes.push(box);
    box.children.forEach(walk);
  };
  walk(top);
  return boxes;
}

function drawBox(box, chosen, index, out) {
  for (const child of box.children) {
    if (child.hidden) continue;
    out.push(`<line x1="${coord(box.x)}" y1="${coord(box.y + box.height)}" x2="${coord(child.x)}" `
      + `y2="${coord(child.y)}" stroke="#8a9bb8"/>\n`);
  }
  if (box.more) {
    out.push(`<line x1="${coord(box.x)}" y1="${coord(box.y + box.height)}" x2="${coord(box.x)}" `
      + `y2="${coord(box.y + box.height + STUB)}" stroke="#5b7bb0" stroke-dasharray="3 3"/>\n`);
  }
  const isChosen = box.call === chosen && !box.hidden;
  const refused = !box.hidden && index.refused[box.call] === 1;
  const fill = isChosen && !refused ? '#fff3c4' : refused ? '#fde4e1' : box.hidden ? '#ffffff'
    : index.level[box.call] === 0 ? '#f1f1f1' : '#eaf1fb';
  const stroke = refused ? '#c0392b' : isChosen ? '#1d2330' : '#5b7bb0';
  const line = `${isChosen ? ' stroke-width="3"' : ''}${box.hidden ? ' stroke-dasharray="4 3"' : ''}`;
  out.push(`<g data-call="${box.call}"${box.hidden ? ' data-hidden="true"' : ''}`
    + `${isChosen ? ' data-chosen="true"' : ''}>`
    + `<rect x="${coord(box.x - box.width / 2)}" y="${coord(box.y)}" width="${coord(box.width)}" `
    + `height="${coord(box.height)}" rx="4" fill="${fill}" stroke="${stroke}"${line}/>\n`);
  box.lines.forEach((words, i) => {
    const colour = i === 0 || box.hidden ? '#1d2330' : refused ? '#b03020' : '#1f6b35';
    out.push(text(box.x, box.y + ROOM / 2 + (i + 0.8) * LINE_HEIGHT, words,
      `text-anchor="middle" fill="${colour}"${i === 0 && !box.hidden ? ' font-weight="bold"' : ''}`));
  });
  out.push('</g>\n');
}

// The part as an SVG picture (with no title: it stands in a view that names it).
export function partSvg(top, chosen, index) {
  const boxes = partBoxes(top);
  const out = [];
  for (const box of boxes) drawBox(box, chosen, index, out);
  const height = boxes.reduce((most, box) => Math.max(most, box.y), 0) + LEVEL_HEIGHT;
  return svgDocument(top.span + 2 * MARGIN, height, null, out.join(''));
}
