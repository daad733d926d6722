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
import { say } from '../shared/words.js';
import { escapeXml } from '../trace/trace_svg.js';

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
// The page's texts, in English until its script puts them in the reader's language.
const title = escapeXml(say('steps.pageTitle', { program }));
const titleWords = `data-words="steps.pageTitle" data-words-params="${escapeXml(JSON.stringify({ program }))}"`;
const css = readFileSync(path.join(XTERM, 'css/xterm.css'), 'utf8');
writeFileSync(htmlPath, `<!doctype html>
<html lang="en">
<head>
  <meta charset="utf-8">
  <meta name="viewport" content="width=device-width, initial-scale=1">
  <title ${titleWords}>${title}</title>
  <link rel="icon" href="data:,">
  <style>${css}
  body { font-family: sans-serif; margin: 1em; max-width: 60em; }</style>
</head>
<body>
  <h1 ${titleWords}>${title}</h1>
  <div id="language-switch" role="group" aria-label="${say('language.choice')}" data-words-label="language.choice">
    <button type="button" lang="en" data-language="en" data-words="language.name">${say('language.name', {}, 'en')}</button>
    <button type="button" lang="hr" data-language="hr" data-words="language.name">${say('language.name', {}, 'hr')}</button>
  </div>
  <section id="steps" aria-label="${say('steps.heading')}" data-words-label="steps.heading" hidden></section>
  <script type="application/json" id="recorded-run">${scriptJson(run)}</script>
  <script type="module">import '${moduleLinks(ENTRY, moduleSource).get(ENTRY)}';</script>
</body>
</html>
`);
