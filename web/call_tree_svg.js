// The call tree as an SVG picture: each call a box with its routine, its
// arguments and its result, under the call that made it, children left to
// right in the order they were made; a refused call in red with the bytes that
// were free.
import { coord, escapeXml, svgDocument, text } from './trace_svg.js';

export const MAX_TREE_CALLS = 5000;  // more cannot be read as a tree
const CHAR_WIDTH = 7.25;  // of the 12-pixel monospace font
const LINE_HEIGHT = 15;
const PADDING = 7;
const GAP = 10;           // between neighbouring subtrees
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
function boxLines(node) {
  const lines = [cutLabel(node.args === '' ? node.routine : `${node.routine}(${shortArgs(node.args)})`)];
  if (node.refused) lines.push(`refused: ${node.free} bytes free`);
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

// tree: callTree's. A picture with a note in place of the tree when it is
// empty or has more than MAX_TREE_CALLS calls.
export function treeSvg(tree, title) {
  if (!tree.root || tree.calls > MAX_TREE_CALLS) {
    const note = tree.root ? `${tree.total} calls: too many to draw as a tree` : 'no calls traced';
    return svgDocument(480, 48, title, text(MARGIN, 28, note, 'fill="#1d2330"'));
  }
  const nodes = preOrder(tree.root);
  measure(nodes);
  const top = MARGIN + (tree.cut ? LEVEL_HEIGHT : 0);
  place(nodes, MARGIN, top);
  const out = [];
  if (tree.cut) {
    out.push(text(MARGIN, MARGIN + 14, `the trace was cut: only the first ${tree.calls} calls are drawn`,
      'fill="#b03020"'));
  }
  for (const node of nodes) drawNode(node, out);
  const levels = nodes.reduce((most, node) => Math.max(most, node.level), 0) + 1 + (tree.cut ? 1 : 0);
  const width = Math.max(tree.root.span + 2 * MARGIN, 240);
  const height = levels * LEVEL_HEIGHT + MARGIN;
  return svgDocument(width, height, title, `<desc>${escapeXml(`${tree.calls} calls`)}</desc>\n${out.join('')}`);
}
