// The call tree as an SVG picture: each call a box with its routine, its
// arguments and its result, under the call that made it, children left to
// right in the order they were made; a refused call in red with the bytes that
// were free. Of a run of more calls than a tree can show, the first are
// drawn, under a note of how many more there were and the calls made at each
// level.
import { coord, escapeXml, svgDocument, text } from './trace_svg.js';
import { levelChart } from './level_counts_svg.js';
import { say } from '../shared/words.js';

export const MAX_TREE_CALLS = 5000;  // more cannot be read as a tree
export const CHAR_WIDTH = 7.25;  // of the 12-pixel monospace font
const LINE_HEIGHT = 15;
const PADDING = 7;
const GAP = 10;          // between neighbouring subtrees
const LEVEL_HEIGHT = 58;
const MARGIN = 16;
const MAX_LABEL = 40;     // characters; a longer label is cut with "…"
const MAX_TEXT = 12;      // characters of a text argument, its quotes included

function cutLabel(label) {
  return label.length <= MAX_LABEL ? label : `${label.slice(0, MAX_LABEL - 1)}…`;
}

// The arguments with each long text cut, so that the ones after it show.
function shortArgs(args) {
  return args.replace(/'[^']*'/g, (quoted) => (quoted.length <= MAX_TEXT ? quoted
    : `${quoted.slice(0, MAX_TEXT - 2)}…'`));
}

// The lines of a call's box: the call, then its result or its refusal.
export function boxLines(node) {
  const lines = [cutLabel(node.args === '' ? node.routine : `${node.routine}(${shortArgs(node.args)})`)];
  if (node.refused) lines.push(say('tree.refused', { free: String(node.free) }));
  else if (node.result !== null) lines.push(cutLabel(`= ${node.result}`));
  return lines;
}

// Every node, each before its children: the tree is walked without
// recursion, since a chain of calls can be thousands deep.
function preOrder(root) {
  const nodes = [];
  const pending = [root];
  while (pending.length > 0) {
    const node = pending.pop();
    nodes.push(node);
    for (let i = node.children.length - 1; i >= 0; --i) pending.push(node.children[i]);
  }
  return nodes;
}

// Sizes every box and the width each subtree needs, children first.
function measure(nodes) {
  for (let i = nodes.length - 1; i >= 0; --i) {
    const node = nodes[i];
    node.lines = boxLines(node);
    node.width = Math.max(...node.lines.map((line) => line.length)) * CHAR_WIDTH + 2 * PADDING;
    node.height = node.lines.length * LINE_HEIGHT + PADDING;
    const children = node.children.reduce((sum, child) => sum + child.span + GAP, -GAP);
    node.span = Math.max(node.width, children);
  }
}

// Places each box over the middle of its children, from left on.
function place(nodes, left, top) {
  nodes[0].left = left;
  for (const node of nodes) {
    node.x = node.left + node.span / 2;
    node.y = top + node.level * LEVEL_HEIGHT;
    const children = node.children.reduce((sum, child) => sum + child.span + GAP, -GAP);
    let x = node.left + (node.span - children) / 2;
    for (const child of node.children) {
      child.left = x;
      x += child.span + GAP;
    }
  }
}

// The tree of the first count calls, in the order they were made: a copy of
// root's, walked without recursion.
function firstCalls(root, count) {
  const top = { children: [] };
  const pending = [[root, top]];
  let kept = 0;
  while (pending.length > 0 && kept < count) {
    const [node, parent] = pending.pop();
    const copy = { ...node, children: [] };
    parent.children.push(copy);
    ++kept;
    for (let i = node.children.length - 1; i >= 0; --i) pending.push([node.children[i], copy]);
  }
  return top.children[0];
}

function drawNode(node, out) {
  for (const child of node.children) {
    out.push(`<line x1="${coord(node.x)}" y1="${coord(node.y + node.height)}" ` +
      `x2="${coord(child.x)}" y2="${coord(child.y)}" stroke="#8a9bb8"/>\n`);
  }
  const fill = node.refused ? '#fde4e1' : node.level === 0 ? '#f1f1f1' : '#eaf1fb';
  const stroke = node.refused ? '#c0392b' : '#5b7bb0';
  out.push(`<g data-call="${node.call}"><rect x="${coord(node.x - node.width / 2)}" y="${coord(node.y)}" ` +
    `width="${coord(node.width)}" height="${coord(node.height)}" rx="4" fill="${fill}" stroke="${stroke}"/>\n`);
  node.lines.forEach((line, i) => {
    const colour = i === 0 ? '#1d2330' : node.refused ? '#b03020' : '#1f6b35';
    out.push(text(node.x, node.y + PADDING / 2 + (i + 0.8) * LINE_HEIGHT, line,
      `text-anchor="middle" fill="${colour}"${i === 0 ? ' font-weight="bold"' : ''}`));
  });
  out.push('</g>\n');
}

// The note and the chart above the tree of a run too large to draw whole.
function bigRunHeading(tree, drawn, top) {
  const more = tree.total - drawn;
  const out = [text(MARGIN, top + 14, say('tree.firstDrawn', { drawn, total: tree.total, more }),
    'fill="#b03020"')];
  const counts = { calls: tree.calls, deepest: tree.deepest };
  const heading = say(tree.calls === tree.total ? 'tree.chartAll' : 'tree.chartTraced', counts);
  const chart = levelChart(tree.perLevel, heading, MARGIN, top + 28);
  out.push(chart.body);
  return { body: out.join(''), width: chart.width + 2 * MARGIN, height: 28 + chart.height + MARGIN };
}

// tree: callTree's. A picture with a note in place of the tree when it is
// empty; of a tree of more than MAX_TREE_CALLS calls, its first MAX_TREE_CALLS.
export function treeSvg(tree, title) {
  if (!tree.root) return svgDocument(480, 48, title, text(MARGIN, 28, say('tree.none'), 'fill="#1d2330"'));
  const drawn = Math.min(tree.calls, MAX_TREE_CALLS);
  const root = tree.calls > drawn ? firstCalls(tree.root, drawn) : tree.root;
  const heading = drawn < tree.total ? bigRunHeading(tree, drawn, MARGIN) : { body: '', width: 0, height: 0 };
  const nodes = preOrder(root);
  measure(nodes);
  place(nodes, MARGIN, MARGIN + heading.height);
  const out = [heading.body];
  for (const node of nodes) drawNode(node, out);
  const levels = nodes.reduce((most, node) => Math.max(most, node.level), 0) + 1;
  const width = Math.max(root.span + 2 * MARGIN, heading.width, 240);
  const height = heading.height + levels * LEVEL_HEIGHT + MARGIN;
  return svgDocument(width, height, title, `<desc>${escapeXml(say('tree.drawn', { calls: drawn }))}</desc>\n${out.join('')}`);
}
