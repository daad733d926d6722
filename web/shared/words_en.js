// The page's words in English: every text the page says of its own, by key.
// A value is a whole sentence or label, its {named} places filled in when it
// is said (a number by the language's grouping); where it counts something,
// it is one form for each plural category of the language (Intl.PluralRules):
// { count: 'name of the number it agrees with', one: ..., other: ... }. A
// <kbd> or <code> part in a text is put in as that element.
// Loaded as a module (shared/words.js) and as a plain script (by
// page/first_script.js, where no module can load), so it names itself on a
// global instead of exporting.
(globalThis.PAGE_WORDS ??= {}).en = {
  'language.name': 'English',
  'language.choice': 'Language of the page',
  'app.name': 'Recursion exercises',
  'app.shortName': 'Recursion',
  'app.description': 'Fifteen small console programs, each a classroom exercise in recursion, '
    + 'with their stack and their calls drawn.',

  'page.intro': 'Fifteen small console programs, each a classroom exercise in recursion. '
    + 'Choose one: it runs in the terminal, exactly as in a terminal window.',
  'page.programs': 'Programs',
  'page.console': 'Console',
  'page.terminalInput': 'Terminal input',
  'page.transcript': 'What the terminal shows',
  'page.keys': 'Type into the terminal; Enter ends a line. <kbd>Ctrl-C</kbd> is the break key, '
    + "noticed at the program's next output or key read; <kbd>Stop</kbd> (or <kbd>Ctrl-\\</kbd>) "
    + 'ends the program at once. <kbd>Tab</kbd> leaves the terminal for Stop and Run again, '
    + '<kbd>Shift+Tab</kbd> for the programs; among the programs the arrow keys move, '
    + '<kbd>Enter</kbd> starts one.',
  'page.sidePanel': 'The stack',
  'page.fillWidth': "Fill the screen's width",
  'page.noScript': "The programs run in the page's script: please allow JavaScript.",

  'list.asks': 'Asks {asks}.',
  'list.shows': 'Shows {shows}.',
  'list.about': '{program}: asks {asks}; shows {shows}.',
  'list.choose': 'Choose a program to run it.',
  'asks.nested_root': 'how many roots deep, n',
  'shows.nested_root': 'the nested square root √(4 + √(4 + …)), n roots deep, with 2 decimals',
  'asks.inverse_squares': 'up to which number, n',
  'shows.inverse_squares': 'the alternating sum 1/1² − 1/2² + 1/3² − … ± 1/n² with 4 decimals',
  'asks.base_convert': 'a digit text, its base, then the base to convert into',
  'shows.base_convert': 'the number in the new base, each digit as a decimal number run together',
  'asks.vowel_strip': 'a message, again until it holds a vowel',
  'shows.vowel_strip': 'the message without its vowels',
  'asks.vowel_paint': 'a message',
  'shows.vowel_paint': 'the message again, its vowels in red',
  'asks.count_up': 'up to which number, n',
  'shows.count_up': '1 to n, each followed by a blank',
  'asks.count_down': 'from which number, n',
  'shows.count_down': 'n down to 1, run together',
  'asks.binary_digits': 'a number',
  'shows.binary_digits': 'the number in base 2',
  'asks.read_limit': 'a number',
  'shows.read_limit': 'nothing: it only reads the number and waits for Enter',
  'asks.fib_list': 'how many terms, n',
  'shows.fib_list': 'the first n Fibonacci numbers, each followed by a blank',
  'asks.fib_sum': 'which term, n',
  'shows.fib_sum': 'the first n Fibonacci numbers run together, and their sum below',
  'asks.fib_term': 'which term, n',
  'shows.fib_term': 'the n-th Fibonacci number, computed by the plain double recursion',
  'asks.power': 'a base and an exponent',
  'shows.power': 'the base to the power of the exponent, in 16 bits that wrap',
  'asks.gcd': 'two numbers, x and y',
  'shows.gcd': "their greatest common divisor by Euclid's rule",
  'asks.threes_sum': 'a number, n',
  'shows.threes_sum': 'the sum of the multiples of 3 from 1 to n',

  'run.none': 'No program chosen',
  'run.stop': 'Stop',
  'run.again': 'Run again',
  'run.running': 'running',
  'run.cannot': 'The programs cannot run yet: see the note above.',
  'end.normal': 'ended normally',
  'end.runtimeError': 'ended with run-time error {error} at {place}',
  'end.breakKey': 'ended by the break key, exit code {code}',
  'end.stopped': 'stopped, exit code {code}',
  'end.exitCode': 'ended with exit code {code}',
  'end.fault': 'failed: {fault}',
  'end.notLoaded': 'not started: {reason}. Reload the page to try again.',
  'end.unreachable': "not started: the program's module {file} could not be fetched: the server "
    + 'is out of reach, and the page was not kept for use offline. Reload the page to try again.',
  'end.serverAnswered': "not started: the program's module {file} could not be loaded (the server "
    + 'answered {status}). Reload the page to try again.',
  'end.notRunnable': "not started: the program's module {file} is not a module this browser can "
    + 'run ({error}). Reload the page to try again.',

  'note.reloading': 'Preparing the page to run from this server: it reloads once, in a moment.',
  'note.slow': 'Preparing the page to run from this server is taking long: it is fetching the '
    + 'files it keeps, and reloads once, when they are in. If nothing changes, reload the page.',
  'note.notIsolated': 'This browser did not let the page run its programs from this server. '
    + 'Serve the folder with the headers "Cross-Origin-Opener-Policy: same-origin" and '
    + '"Cross-Origin-Embedder-Policy: require-corp", or try another browser.',
  'note.noWorker': 'This page needs a browser with service workers, served from http://localhost '
    + 'or over https, to run its programs here; or a server that sends the headers '
    + '"Cross-Origin-Opener-Policy: same-origin" and "Cross-Origin-Embedder-Policy: require-corp".',
  'note.workerFailed': 'The page could not start its service worker on this server, so its programs '
    + 'cannot run here. Reload the page to try again; or serve the folder with the headers '
    + '"Cross-Origin-Opener-Policy: same-origin" and "Cross-Origin-Embedder-Policy: require-corp".',
  'note.noWaiting': 'This browser cannot run the programs from this address: served over plain http '
    + 'under a name other than localhost, the page can neither be isolated nor hold a program '
    + 'while it waits for a key. Serve the folder over https, or open it as http://localhost '
    + 'on the computer that serves it; or open the page in a newer browser.',
  'note.newVersion': 'A new version of the page is ready: reload the page to use it.',
  'note.onlyOnline': 'From this address the page runs while its server can be reached; it is not '
    + 'kept for use offline. To have it offline too, serve the folder over https, or open it as '
    + 'http://localhost on the computer that serves it.',
  'note.notKept': '{problem} {kept}',
  'note.missing': "The server did not send the page's file {file} (it answered {status}).",
  'note.unreachable': "The page's file {file} could not be fetched from the server.",
  'note.changed': 'The server sent a file {file} other than the one this version of the page '
    + 'was built with.',
  'note.storage': 'The browser gave this site too little storage room to keep the page: free '
    + "some room, or allow this site more, in the browser's settings.",
  'note.keptPartly': 'So the page is not kept for use offline: it runs while the server can be '
    + 'reached. Reload the page to try again.',
  'note.keptOld': 'So a new version of the page could not be kept: the page runs the version kept '
    + 'before. Reload the page to try again.',
  'note.noScript': "The page's script could not be loaded, so no program can start. "
    + 'Reload the page; if this stays, the folder the site is served from is incomplete.',
  'note.asFile': 'This page was opened as a file: its programs run only when its folder is '
    + 'served. In a terminal, run <code>{command}</code> and open <code>{address}</code> '
    + '(from the project, scripts/web builds the site and serves it).',
  'site.notOffline': 'The page {path} is not available offline: open it again once its server '
    + 'can be reached.',

  'stack.heading': 'The stack',
  'stack.bytes': { count: 'bytes', one: '{bytes} byte', other: '{bytes} bytes' },
  'stack.budget': { count: 'bytes', one: 'The stack: {bytes} byte', other: 'The stack: {bytes} bytes' },
  'stack.inUseKey': 'in use',
  'stack.freeKey': 'free',
  'stack.reserveKey': { count: 'bytes', one: 'the reserve, {bytes} byte', other: 'the reserve, {bytes} bytes' },
  'stack.magnified': { count: 'peak',
    one: 'In use, magnified; the mark is the deepest use so far, {peak} byte.',
    other: 'In use, magnified; the mark is the deepest use so far, {peak} bytes.' },
  'stack.level': 'Level',
  'stack.refusedLevel': 'Refused at level',
  'stack.deepest': 'Deepest level entered',
  'stack.calls': 'Routine calls',
  'stack.free': 'Bytes free',
  'stack.inUse': '{used} of {total} bytes in use',
  'stack.inUsePeak': { count: 'peak',
    one: '{used} of {total} bytes in use. The deepest use so far: {peak} byte; the deepest level '
      + 'entered: {deepest}.',
    other: '{used} of {total} bytes in use. The deepest use so far: {peak} bytes; the deepest '
      + 'level entered: {deepest}.' },
  'stack.refusal': {
    count: 'free',
    one: '{routine} was refused at level {level}: {free} byte free, not more than its locals '
      + 'and the {reserve}-byte reserve.',
    other: '{routine} was refused at level {level}: {free} bytes free, not more than its locals '
      + 'and the {reserve}-byte reserve.',
  },

  'calls.heading': 'The calls',
  'calls.tree': 'The call tree',
  'calls.beforeRun': 'The calls are drawn here when a run has ended.',
  'calls.duringRun': 'The calls are drawn when the run has ended.',
  'calls.building': 'The run has ended: its calls are being drawn.',
  'calls.chosen': '{call} — call {number} of {total}',
  'calls.cut': { count: 'shown', one: 'The tree shows the first {shown} call of the {total} the run made: '
      + 'the record holds no more.',
    other: 'The tree shows the first {shown} calls of the {total} the run made: the record holds no more.' },
  'calls.toCaller': '↑ Its caller',
  'calls.toFirst': '↓ Its first call',
  'calls.toPrevious': '← The call before',
  'calls.toNext': 'The call after →',
  'calls.keys': 'On the tree the arrow keys move: <kbd>↑</kbd> to the call that made this one, '
    + '<kbd>↓</kbd> to the first call it made, <kbd>←</kbd> and <kbd>→</kbd> to the calls made '
    + 'before and after it by the same caller. A click on a call chooses it.',
  'calls.more': '{calls} more',
  'calls.pathLeft': { count: 'calls', one: '… {calls} call …', other: '… {calls} calls …' },
  'calls.title': { count: 'calls', one: '{program}: {calls} call', other: '{program}: {calls} calls' },
  'tree.drawn': { count: 'calls', one: '{calls} call', other: '{calls} calls' },
  'tree.none': 'no calls traced',
  'tree.refused': { count: 'free', one: 'refused: {free} byte free', other: 'refused: {free} bytes free' },
  'tree.firstDrawn': 'the first {drawn} of {total} calls are drawn: {more} more were made',
  'tree.listNone': 'No calls were traced.',
  'tree.itemResult': '{call} = {result}',
  'tree.itemRefused': { count: 'free', one: '{call}: refused, {free} byte free',
    other: '{call}: refused, {free} bytes free' },
  'tree.chartAll': 'Calls at each level, of all {calls} calls; the deepest level the run '
    + 'entered: {deepest}',
  'tree.chartTraced': 'Calls at each level, of the first {calls} calls, those traced; the deepest '
    + 'level the run entered: {deepest}',
  'chart.level': 'level {level}',
  'chart.levels': 'levels {first} to {last}',
  'plot.title': '{program}: the stack, deepest level {deepest}',
  'plot.reserve': 'the last {reserve} bytes of {total}: the reserve',
  'plot.calls': 'routine calls made',
  'plot.bytes': 'bytes in use',
  'plot.refused': '{call} refused at level {level}: {free} bytes free',

  'steps.heading': 'Steps',
  'steps.running': 'The program runs to its next step.',
  'steps.reading': 'The program waits for input: type it in the terminal and press Enter. '
    + 'The steps go on after it.',
  'steps.held': 'The program is held: Step into (I), Step over (O), Step out (U) or Continue (C).',
  'steps.start': 'Run step by step ({key})',
  'steps.into': 'Step into ({key})',
  'steps.over': 'Step over ({key})',
  'steps.out': 'Step out ({key})',
  'steps.continue': 'Continue ({key})',
  'steps.back': 'Back ({key})',
  'steps.forward': 'Forward ({key})',
  'steps.slider': 'Step, moved by the arrow keys, Home and End',
  'steps.refusal': 'Jump to the refusal ({key})',
  'steps.toCall': 'Jump to call',
  'steps.noCall': 'There is no call {call}: the calls are numbered 1 to {calls}.',
  'steps.noCallNumber': 'There is no call without a number: the calls are numbered 1 to {calls}.',
  'steps.go': 'Go',
  'steps.link': 'Link to this step',
  'steps.listing': "The routine's lines",
  'steps.screen': 'The screen at this step',
  'steps.stack': 'The stack at this step',
  'steps.calls': 'The calls at this step',
  'steps.play': 'Play ({key})',
  'steps.playBack': 'Play backwards ({key})',
  'steps.pause': 'Pause ({key})',
  'steps.speed': 'Speed',
  'steps.speedWords': { count: 'speed', one: '{speed} step a second', other: '{speed} steps a second' },
  'steps.playing': { count: 'speed', one: 'Playing forwards, {speed} step a second.',
    other: 'Playing forwards, {speed} steps a second.' },
  'steps.playingBack': { count: 'speed', one: 'Playing backwards, {speed} step a second.',
    other: 'Playing backwards, {speed} steps a second.' },
  'steps.paused': 'Paused at step {step} of {steps}.',
  'steps.toCaller': 'To its caller',
  'steps.toFirst': 'To its first call',
  'steps.toBefore': 'To the call made before it',
  'steps.toAfter': 'To the call made after it',
  'steps.number': 'Step {step} of {steps}',
  'steps.cut': 'The record was cut: the later calls ran, but only the ones above can be stepped.',
  'steps.moreLevels': { count: 'levels', one: 'and {levels} more level below',
    other: 'and {levels} more levels below' },
  'steps.treeAround': { count: 'calls',
    one: 'The run made {calls} call, too many to draw at once: the tree shows the current call, '
      + 'the {callers} calls above it and the calls made below them so far.',
    other: 'The run made {calls} calls, too many to draw at once: the tree shows the current call, '
      + 'the {callers} calls above it and the calls made below them so far.' },
  'steps.pageTitle': '{program}: a recorded run, step by step',

  'step.started': { count: 'free', one: '{call} started, level {level}, {free} byte free',
    other: '{call} started, level {level}, {free} bytes free' },
  'step.called': { count: 'free', one: '{call} called from {caller}, level {level}, {free} byte free',
    other: '{call} called from {caller}, level {level}, {free} bytes free' },
  'step.returned': { count: 'free', one: '{call} returned, {free} byte free',
    other: '{call} returned, {free} bytes free' },
  'step.returnedValue': '{call} returned {result}',
  'step.unknownReturned': { count: 'free', one: 'a call returned, {free} byte free',
    other: 'a call returned, {free} bytes free' },
  'step.unknownReturnedValue': 'a call returned {result}',
  'step.refused': { count: 'free', one: '{call} was refused at level {level}: {free} byte free',
    other: '{call} was refused at level {level}: {free} bytes free' },
  'step.holds': { count: 'bytes', one: '{call} holds {bytes} byte across a call, {free} bytes free',
    other: '{call} holds {bytes} bytes across a call, {free} bytes free' },
  'step.programHolds': { count: 'bytes',
    one: 'the program holds {bytes} byte across a call, {free} bytes free',
    other: 'the program holds {bytes} bytes across a call, {free} bytes free' },
  'step.releases': { count: 'bytes', one: '{call} gives back {bytes} held byte, {free} bytes free',
    other: '{call} gives back {bytes} held bytes, {free} bytes free' },
  'step.programReleases': { count: 'bytes',
    one: 'the program gives back {bytes} held byte, {free} bytes free',
    other: 'the program gives back {bytes} held bytes, {free} bytes free' },
  'step.output': '{call} writes to the screen',
  'step.programOutput': 'the program writes to the screen',
  'step.cut': 'the record ends here, at call {calls}: later events were not kept',
  'step.end': { count: 'calls', one: 'the program ended with exit code {code} after {calls} call',
    other: 'the program ended with exit code {code} after {calls} calls' },
  'step.other': 'an event of the trace: {kind}',

  'line.runs': '{call} runs line {line}.',
  'line.returns': '{call} gives back {result} at line {line}.',
  'line.returnsNothing': '{call} is done at line {line}.',
  'line.refused': 'The call {call} at line {line} was refused: the stack has no room for it.',
  'line.waits': '{call}, line {line}: waits for {callee}.',
  'line.frame': '{call} at level {level}.',
  'line.frameValues': '{call} at level {level}: {values}.',
  'line.frameRefused': '{call} at level {level} was refused.',
  'line.frameBytes': { count: 'used', one: '{used} byte here, {free} bytes free.',
    other: '{used} bytes here, {free} bytes free.' },
};
