// Draws a traced run: node draw.mjs PROGRAM TRACE TREE_SVG STACK_SVG
// reads the trace file and writes the call tree and the stack plot. The
// arguments are file names, used as they are.
import { readFileSync, writeFileSync } from 'node:fs';
import { callTree, parseTrace } from './trace.mjs';
import { treeSvg } from './tree_svg.mjs';
import { stackSvg } from './stack_svg.mjs';

const [program, tracePath, treePath, stackPath] = process.argv.slice(2);
if (stackPath === undefined) {
  console.error('usage: node draw.mjs PROGRAM TRACE TREE_SVG STACK_SVG');
  process.exit(2);
}
const events = parseTrace(readFileSync(tracePath, 'latin1'));
const tree = callTree(events);
const end = events.find((e) => e.kind === 'end');
const deepest = end ? end.deepest : events.reduce((most, e) => Math.max(most, e.level ?? 0), 0);
writeFileSync(treePath, treeSvg(tree, `${program}: ${tree.calls} calls`));
writeFileSync(stackPath, stackSvg(events, `${program}: the stack, deepest level ${deepest}`));
