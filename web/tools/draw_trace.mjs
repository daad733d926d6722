// Draws a traced run for scripts/trace:
//   node web/tools/draw_trace.mjs PROGRAM TRACE TREE_SVG STACK_SVG
// reads the trace file and writes the call tree and the stack plot. The
// arguments are file names, used as they are. Runs under Node, as every
// .mjs module of web/ does (a .js one runs in the browser).
import { readFileSync, writeFileSync } from 'node:fs';
import { callTree, parseTrace } from '../trace/trace_events.js';
import { treeSvg } from '../trace/call_tree_svg.js';
import { stackSvg } from '../trace/stack_plot_svg.js';
import { say } from '../shared/words.js';

const [program, tracePath, treePath, stackPath] = process.argv.slice(2);
if (stackPath === undefined) {
  console.error('usage: node web/tools/draw_trace.mjs PROGRAM TRACE TREE_SVG STACK_SVG');
  process.exit(2);
}
const events = parseTrace(readFileSync(tracePath, 'latin1'));
const tree = callTree(events);
const end = events.find((e) => e.kind === 'end');
const deepest = end ? end.deepest : events.reduce((most, e) => Math.max(most, e.level ?? 0), 0);
writeFileSync(treePath, treeSvg(tree, say('calls.title', { program, calls: String(tree.total) })));
writeFileSync(stackPath, stackSvg(events, say('plot.title', { program, deepest: String(deepest) })));
