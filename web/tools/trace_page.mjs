// Writes scripts/trace's HTML file, under Node:
//   node web/tools/trace_page.mjs PROGRAM TRACE TRANSCRIPT HTML
// one self-contained page (no server, opened from the file system) with the
// run's timeline: its steps, the screen at each, the stack and the calls. The
// page's modules go in as data: links, each importing the others by theirs,
// since a page opened from a file may load no file beside it
// (module_links.mjs). The arguments are file names, used as they are.
import { readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { moduleLinks } from './module_links.mjs';

const WEB = path.join(import.meta.dirname, '..');  // the folder the modules' paths start from
const XTERM = path.join(WEB, '../node_modules/@xterm/xterm');
const ENTRY = 'steps/recorded_run.js';  // the recorded run's page, which imports the rest

// The text of the module at path name from web/ (the terminal's, where the
// built site has it).
function moduleSource(name) {
  if (name === 'xterm/xterm.mjs') {
    return readFileSync(path.join(XTERM, 'lib/xterm.mjs'), 'utf8').replace(/^\/\/# sourceMappingURL=.*$/m, '');
  }
  return readFileSync(path.join(WEB, name), 'utf8');
}

// JSON that may stand inside a <script> element.
const scriptJson = (value) => JSON.stringify(value).replace(/</g, '\\u003c');

const [program, tracePath, transcriptPath, htmlPath] = process.argv.slice(2);
if (htmlPath === undefined) {
  console.error('usage: node web/tools/trace_page.mjs PROGRAM TRACE TRANSCRIPT HTML');
  process.exit(2);
}
const run = {
  program,
  trace: readFileSync(tracePath, 'latin1'),
  transcript: readFileSync(transcriptPath).toString('base64'),
};
const css = readFileSync(path.join(XTERM, 'css/xterm.css'), 'utf8');
writeFileSync(htmlPath, `<!doctype html>
<html lang="en">
<head>
  <meta charset="utf-8">
  <meta name="viewport" content="width=device-width, initial-scale=1">
  <title>${program}: a recorded run, step by step</title>
  <link rel="icon" href="data:,">
  <style>${css}
  body { font-family: sans-serif; margin: 1em; max-width: 60em; }</style>
</head>
<body>
  <h1>${program}: a recorded run, step by step</h1>
  <section id="steps" aria-label="Steps" hidden></section>
  <script type="application/json" id="recorded-run">${scriptJson(run)}</script>
  <script type="module">import '${moduleLinks(ENTRY, moduleSource).get(ENTRY)}';</script>
</body>
</html>
`);
