// The page's words in the class's language, by the same keys as en.js and
// in its form (see there). One catalog reads for Croatian, Bosnian and
// Serbian in Latin letters: where the three share a word it is that word
// (program, poziv, ekran, rezerva, verzija), where they differ it is the
// Croatian one (razina, stog, pogreška, tipka, ponovno). The terms, kept
// throughout: poziv (call), razina (level), stog (stack), potprogram
// (routine), slobodni bajtovi (bytes free), rezerva (reserve), odbijen
// (refused), zadržava / oslobađa (holds / gives back, of held bytes), korak
// (step), izvođenje (run), izlazni kod (exit code), stablo poziva (call
// tree). Written to the class (Izaberite, pogledajte), as a teacher writes.
(globalThis.PAGE_WORDS ??= {}).hr = {
  'language.name': 'Hrvatski',
  'language.choice': 'Jezik stranice',
  'app.name': 'Vježbe iz rekurzije',
  'app.shortName': 'Rekurzija',
  'app.description': 'Petnaest malih konzolnih programa, svaki školska vježba iz rekurzije, '
    + 's nacrtanim stogom i pozivima.',

  'page.intro': 'Petnaest malih konzolnih programa, svaki je školska vježba iz rekurzije. '
    + 'Izaberite jedan: izvodi se u terminalu, točno kao u prozoru terminala.',
  'page.programs': 'Programi',
  'page.console': 'Konzola',
  'page.terminalInput': 'Unos u terminal',
  'page.transcript': 'Što terminal prikazuje',
  'page.keys': 'Pišite u terminal; Enter završava redak. <kbd>Ctrl-C</kbd> je tipka za prekid, '
    + 'koju program primijeti pri sljedećem ispisu ili čitanju tipke; <kbd>Zaustavi</kbd> (ili '
    + '<kbd>Ctrl-\\</kbd>) odmah završava program. <kbd>Tab</kbd> vodi iz terminala na Zaustavi '
    + 'i Pokreni ponovno, <kbd>Shift+Tab</kbd> na programe; među programima strelice pomiču '
    + 'odabir, a <kbd>Enter</kbd> pokreće program.',
  'page.sidePanel': 'Stog',
  'page.fillWidth': 'Ispuni širinu ekrana',
  'page.noScript': 'Programi se izvode u skripti stranice: molimo dopustite JavaScript.',

  'list.asks': 'Pita {asks}.',
  'list.shows': 'Prikazuje {shows}.',
  'list.about': '{program}: pita {asks}; prikazuje {shows}.',
  'list.choose': 'Izaberite program da biste ga pokrenuli.',
  'asks.nested_root': 'koliko korijena duboko, n',
  'shows.nested_root': 'ugniježđeni drugi korijen √(4 + √(4 + …)), n korijena duboko, na 2 decimale',
  'asks.inverse_squares': 'do kojeg broja, n',
  'shows.inverse_squares': 'izmjenični zbroj 1/1² − 1/2² + 1/3² − … ± 1/n² na 4 decimale',
  'asks.base_convert': 'zapis znamenkama, njegovu bazu, zatim bazu u koju se pretvara',
  'shows.base_convert': 'broj u novoj bazi, svaku znamenku kao dekadski broj, sve spojeno',
  'asks.vowel_strip': 'poruku, ponovno sve dok ne sadrži samoglasnik',
  'shows.vowel_strip': 'poruku bez samoglasnika',
  'asks.vowel_paint': 'poruku',
  'shows.vowel_paint': 'poruku ponovno, sa samoglasnicima u crvenoj boji',
  'asks.count_up': 'do kojeg broja, n',
  'shows.count_up': 'brojeve od 1 do n, iza svakog razmak',
  'asks.count_down': 'od kojeg broja, n',
  'shows.count_down': 'brojeve od n do 1, spojene',
  'asks.binary_digits': 'broj',
  'shows.binary_digits': 'broj u bazi 2',
  'asks.read_limit': 'broj',
  'shows.read_limit': 'ništa: samo učita broj i čeka Enter',
  'asks.fib_list': 'koliko članova, n',
  'shows.fib_list': 'prvih n Fibonaccijevih brojeva, iza svakog razmak',
  'asks.fib_sum': 'koji član, n',
  'shows.fib_sum': 'prvih n Fibonaccijevih brojeva spojeno, a ispod njihov zbroj',
  'asks.fib_term': 'koji član, n',
  'shows.fib_term': 'n-ti Fibonaccijev broj, izračunat običnom dvostrukom rekurzijom',
  'asks.power': 'bazu i eksponent',
  'shows.power': 'bazu potenciranu eksponentom, u 16 bitova koji se prelijevaju',
  'asks.gcd': 'dva broja, x i y',
  'shows.gcd': 'njihov najveći zajednički djelitelj, Euklidovim algoritmom',
  'asks.threes_sum': 'broj, n',
  'shows.threes_sum': 'zbroj višekratnika broja 3 od 1 do n',

  'run.none': 'Nijedan program nije izabran',
  'run.stop': 'Zaustavi',
  'run.again': 'Pokreni ponovno',
  'run.running': 'izvodi se',
  'run.cannot': 'Programi se još ne mogu izvoditi: pogledajte napomenu iznad.',
  'end.normal': 'završio je normalno',
  'end.runtimeError': 'završio je s pogreškom pri izvođenju {error} na adresi {place}',
  'end.breakKey': 'završio je tipkom za prekid, izlazni kod {code}',
  'end.stopped': 'zaustavljen je, izlazni kod {code}',
  'end.exitCode': 'završio je s izlaznim kodom {code}',
  'end.fault': 'nije uspio: {fault}',
  'end.notLoaded': 'nije pokrenut: {reason}. Ponovno učitajte stranicu da biste pokušali opet.',
  'end.unreachable': 'nije pokrenut: modul programa {file} nije se mogao dohvatiti: poslužitelj '
    + 'nije dostupan, a stranica nije spremljena za rad bez mreže. Ponovno učitajte stranicu da '
    + 'biste pokušali opet.',
  'end.serverAnswered': 'nije pokrenut: modul programa {file} nije se mogao učitati (poslužitelj '
    + 'je odgovorio {status}). Ponovno učitajte stranicu da biste pokušali opet.',
  'end.notRunnable': 'nije pokrenut: modul programa {file} nije modul koji ovaj preglednik može '
    + 'izvoditi ({error}). Ponovno učitajte stranicu da biste pokušali opet.',

  'note.reloading': 'Stranica se priprema za izvođenje s ovog poslužitelja: za trenutak će se '
    + 'jednom ponovno učitati.',
  'note.slow': 'Priprema stranice za izvođenje s ovog poslužitelja traje dugo: stranica dohvaća '
    + 'datoteke koje sprema i ponovno će se učitati jednom, kad ih dohvati. Ako se ništa ne '
    + 'promijeni, ponovno učitajte stranicu.',
  'note.notIsolated': 'Ovaj preglednik nije dopustio stranici da izvodi svoje programe s ovog '
    + 'poslužitelja. Poslužite mapu sa zaglavljima "Cross-Origin-Opener-Policy: same-origin" i '
    + '"Cross-Origin-Embedder-Policy: require-corp" ili pokušajte s drugim preglednikom.',
  'note.noWorker': 'Da bi ovdje izvodila svoje programe, ova stranica treba preglednik koji '
    + 'podržava service workere, a stranica mora biti poslužena s http://localhost ili preko '
    + 'https; ili poslužitelj koji šalje zaglavlja "Cross-Origin-Opener-Policy: same-origin" i '
    + '"Cross-Origin-Embedder-Policy: require-corp".',
  'note.workerFailed': 'Stranica nije mogla pokrenuti svoj service worker na ovom poslužitelju pa se '
    + 'njezini programi ovdje ne mogu izvoditi. Ponovno učitajte stranicu da biste pokušali opet; '
    + 'ili poslužite mapu sa zaglavljima "Cross-Origin-Opener-Policy: same-origin" i '
    + '"Cross-Origin-Embedder-Policy: require-corp".',
  'note.noWaiting': 'Ovaj preglednik ne može izvoditi programe s ove adrese: poslužena preko '
    + 'običnog http-a pod imenom koje nije localhost, stranica ne može biti izolirana niti može '
    + 'zadržati program dok on čeka tipku. Poslužite mapu preko https-a ili je otvorite kao '
    + 'http://localhost na računalu koje je poslužuje; ili otvorite stranicu u novijem pregledniku.',
  'note.newVersion': 'Spremna je nova verzija stranice: ponovno učitajte stranicu da biste je '
    + 'koristili.',
  'note.onlyOnline': 'S ove adrese stranica radi dok je poslužitelj dostupan; nije spremljena za '
    + 'rad bez mreže. Da bi radila i bez mreže, poslužite mapu preko https-a ili je otvorite kao '
    + 'http://localhost na računalu koje je poslužuje.',
  'note.notKept': '{problem} {kept}',
  'note.missing': 'Poslužitelj nije poslao datoteku stranice {file} (odgovorio je {status}).',
  'note.unreachable': 'Datoteka stranice {file} nije se mogla dohvatiti s poslužitelja.',
  'note.changed': 'Poslužitelj je poslao datoteku {file} drukčiju od one s kojom je ova verzija '
    + 'stranice izgrađena.',
  'note.storage': 'Preglednik je ovoj stranici dao premalo prostora za spremanje: oslobodite '
    + 'nešto prostora ili ovoj stranici dopustite više u postavkama preglednika.',
  'note.keptPartly': 'Zato stranica nije spremljena za rad bez mreže: radi dok je poslužitelj '
    + 'dostupan. Ponovno učitajte stranicu da biste pokušali opet.',
  'note.keptOld': 'Zato se nova verzija stranice nije mogla spremiti: stranica radi u verziji '
    + 'spremljenoj prije. Ponovno učitajte stranicu da biste pokušali opet.',
  'note.noScript': 'Skripta stranice nije se mogla učitati pa se nijedan program ne može '
    + 'pokrenuti. Ponovno učitajte stranicu; ako se to ponovi, mapa iz koje se stranica '
    + 'poslužuje nije potpuna.',
  'note.asFile': 'Ova je stranica otvorena kao datoteka: njezini se programi izvode samo kad se '
    + 'njezina mapa poslužuje. U terminalu pokrenite <code>{command}</code> i otvorite '
    + '<code>{address}</code> (u projektu scripts/web gradi stranicu i poslužuje je).',
  'site.notOffline': 'Stranica {path} nije dostupna bez mreže: otvorite je ponovno kad '
    + 'poslužitelj bude dostupan.',

  'stack.heading': 'Stog',
  'stack.bytes': { count: 'bytes', one: '{bytes} bajt', few: '{bytes} bajta', other: '{bytes} bajtova' },
  'stack.budget': { count: 'bytes', one: 'Stog: {bytes} bajt', few: 'Stog: {bytes} bajta',
    other: 'Stog: {bytes} bajtova' },
  'stack.inUseKey': 'zauzeto',
  'stack.freeKey': 'slobodno',
  'stack.reserveKey': { count: 'bytes', one: 'rezerva, {bytes} bajt', few: 'rezerva, {bytes} bajta',
    other: 'rezerva, {bytes} bajtova' },
  'stack.magnified': { count: 'peak',
    one: 'Zauzeti dio, uvećano; oznaka je najveće zauzeće dosad, {peak} bajt.',
    few: 'Zauzeti dio, uvećano; oznaka je najveće zauzeće dosad, {peak} bajta.',
    other: 'Zauzeti dio, uvećano; oznaka je najveće zauzeće dosad, {peak} bajtova.' },
  'stack.level': 'Razina',
  'stack.refusedLevel': 'Odbijen na razini',
  'stack.deepest': 'Najdublja dosegnuta razina',
  'stack.calls': 'Pozivi potprograma',
  'stack.free': 'Slobodni bajtovi',
  'stack.inUse': { count: 'total', one: 'zauzeto {used} od {total} bajta',
    few: 'zauzeto {used} od {total} bajta', other: 'zauzeto {used} od {total} bajtova' },
  'stack.inUsePeak': { count: 'peak',
    one: 'Zauzeti bajtovi: {used} od {total}. Najveće zauzeće dosad: {peak} bajt; najdublja '
      + 'dosegnuta razina: {deepest}.',
    few: 'Zauzeti bajtovi: {used} od {total}. Najveće zauzeće dosad: {peak} bajta; najdublja '
      + 'dosegnuta razina: {deepest}.',
    other: 'Zauzeti bajtovi: {used} od {total}. Najveće zauzeće dosad: {peak} bajtova; najdublja '
      + 'dosegnuta razina: {deepest}.' },
  'stack.refusal': 'Poziv {routine} odbijen je na razini {level}: slobodnih bajtova ima {free}, '
    + 'a to nije više od njegovih lokalnih varijabli i rezerve od {reserve} bajtova.',

  'calls.heading': 'Pozivi',
  'calls.tree': 'Stablo poziva',
  'calls.beforeRun': 'Pozivi se ovdje crtaju kad izvođenje završi.',
  'calls.duringRun': 'Pozivi će se nacrtati kad izvođenje završi.',
  'calls.building': 'Izvođenje je završilo: pozivi se crtaju.',
  'calls.chosen': '{call} — poziv {number} od {total}',
  'calls.cut': { count: 'shown',
    one: 'Stablo prikazuje prvi {shown} poziv od {total}, koliko ih je program napravio: zapis više ne drži.',
    few: 'Stablo prikazuje prva {shown} poziva od {total}, koliko ih je program napravio: zapis više ne drži.',
    other: 'Stablo prikazuje prvih {shown} poziva od {total}, koliko ih je program napravio: '
      + 'zapis više ne drži.' },
  'calls.toCaller': '↑ Njegov pozivatelj',
  'calls.toFirst': '↓ Njegov prvi poziv',
  'calls.toPrevious': '← Poziv prije',
  'calls.toNext': 'Poziv poslije →',
  'calls.keys': 'Na stablu strelice pomiču odabir: <kbd>↑</kbd> na poziv koji je napravio ovaj, '
    + '<kbd>↓</kbd> na prvi poziv koji je on napravio, <kbd>←</kbd> i <kbd>→</kbd> na pozive koje je '
    + 'isti pozivatelj napravio prije i poslije njega. Klik na poziv odabire ga.',
  'calls.more': 'još {calls}',
  'calls.pathLeft': { count: 'calls', one: '… {calls} poziv …', few: '… {calls} poziva …',
    other: '… {calls} poziva …' },
  'calls.title': { count: 'calls', one: '{program}: {calls} poziv', few: '{program}: {calls} poziva',
    other: '{program}: {calls} poziva' },
  'tree.drawn': { count: 'calls', one: '{calls} poziv', few: '{calls} poziva', other: '{calls} poziva' },
  'tree.none': 'nema zapisanih poziva',
  'tree.refused': 'odbijen: slobodnih bajtova {free}',
  'tree.firstDrawn': 'nacrtano je prvih {drawn} od {total} poziva: napravljeno ih je još {more}',
  'tree.listNone': 'Nijedan poziv nije zapisan.',
  'tree.itemResult': '{call} = {result}',
  'tree.itemRefused': '{call}: odbijen, slobodnih bajtova {free}',
  'tree.chartAll': 'Pozivi po razinama, od svih {calls} poziva; najdublja razina koju je '
    + 'izvođenje doseglo: {deepest}',
  'tree.chartTraced': 'Pozivi po razinama, od prvih {calls} poziva, onih zapisanih; najdublja '
    + 'razina koju je izvođenje doseglo: {deepest}',
  'chart.level': 'razina {level}',
  'chart.levels': 'razine od {first} do {last}',
  'plot.title': '{program}: stog, najdublja razina {deepest}',
  'plot.reserve': 'zadnjih {reserve} od {total} bajtova: rezerva',
  'plot.calls': 'napravljeni pozivi potprograma',
  'plot.bytes': 'zauzeti bajtovi',
  'plot.refused': '{call} odbijen na razini {level}: slobodnih bajtova {free}',

  'steps.heading': 'Koraci',
  'steps.running': 'Program se izvodi do svojega sljedećeg koraka.',
  'steps.reading': 'Program čeka unos: upišite ga u terminal i pritisnite Enter. Koraci se '
    + 'nastavljaju nakon toga.',
  'steps.held': 'Program je zadržan: Uđi u poziv (I), Preskoči poziv (O), Izađi iz poziva (U) '
    + 'ili Nastavi (C).',
  'steps.start': 'Pokreni korak po korak ({key})',
  'steps.into': 'Uđi u poziv ({key})',
  'steps.over': 'Preskoči poziv ({key})',
  'steps.out': 'Izađi iz poziva ({key})',
  'steps.continue': 'Nastavi ({key})',
  'steps.back': 'Natrag ({key})',
  'steps.forward': 'Naprijed ({key})',
  'steps.slider': 'Korak, pomiče se strelicama i tipkama Home i End',
  'steps.refusal': 'Skoči na odbijeni poziv ({key})',
  'steps.toCall': 'Skoči na poziv',
  'steps.noCall': 'Poziv {call} ne postoji: pozivi su označeni brojevima od 1 do {calls}.',
  'steps.noCallNumber': 'Nema poziva bez broja: pozivi su označeni brojevima od 1 do {calls}.',
  'steps.go': 'Idi',
  'steps.link': 'Poveznica na ovaj korak',
  'steps.listing': 'Redci potprograma',
  'steps.screen': 'Ekran u ovom koraku',
  'steps.stack': 'Stog u ovom koraku',
  'steps.calls': 'Pozivi u ovom koraku',
  'steps.play': 'Reproduciraj ({key})',
  'steps.playBack': 'Reproduciraj unatrag ({key})',
  'steps.pause': 'Pauziraj ({key})',
  'steps.speed': 'Brzina',
  'steps.speedWords': { count: 'speed', one: '{speed} korak u sekundi', few: '{speed} koraka u sekundi',
    other: '{speed} koraka u sekundi' },
  'steps.playing': { count: 'speed', one: 'Reprodukcija unaprijed, {speed} korak u sekundi.',
    few: 'Reprodukcija unaprijed, {speed} koraka u sekundi.',
    other: 'Reprodukcija unaprijed, {speed} koraka u sekundi.' },
  'steps.playingBack': { count: 'speed', one: 'Reprodukcija unatrag, {speed} korak u sekundi.',
    few: 'Reprodukcija unatrag, {speed} koraka u sekundi.',
    other: 'Reprodukcija unatrag, {speed} koraka u sekundi.' },
  'steps.paused': 'Zaustavljeno na koraku {step} od {steps}.',
  'steps.toCaller': 'Na pozivatelja',
  'steps.toFirst': 'Na njegov prvi poziv',
  'steps.toBefore': 'Na poziv prije njega',
  'steps.toAfter': 'Na poziv nakon njega',
  'steps.number': 'Korak {step} od {steps}',
  'steps.cut': 'Zapis je prekinut: kasniji pozivi su se izveli, ali korak po korak mogu se '
    + 'proći samo ovi gore.',
  'steps.moreLevels': { count: 'levels', one: 'i još {levels} razina ispod',
    few: 'i još {levels} razine ispod', other: 'i još {levels} razina ispod' },
  'steps.treeAround': { count: 'calls',
    one: 'Izvođenje je imalo {calls} poziv, previše da bi se nacrtao odjednom: stablo pokazuje '
      + 'trenutni poziv, {callers} poziva iznad njega i dosadašnje pozive ispod njih.',
    few: 'Izvođenje je imalo {calls} poziva, previše da bi se nacrtali odjednom: stablo pokazuje '
      + 'trenutni poziv, {callers} poziva iznad njega i dosadašnje pozive ispod njih.',
    other: 'Izvođenje je imalo {calls} poziva, previše da bi se nacrtali odjednom: stablo pokazuje '
      + 'trenutni poziv, {callers} poziva iznad njega i dosadašnje pozive ispod njih.' },
  'steps.pageTitle': '{program}: snimljeno izvođenje, korak po korak',

  'step.started': { count: 'free', one: '{call} počinje, razina {level}, slobodno: {free} bajt',
    few: '{call} počinje, razina {level}, slobodno: {free} bajta',
    other: '{call} počinje, razina {level}, slobodno: {free} bajtova' },
  'step.called': { count: 'free', one: '{caller} poziva {call}, razina {level}, slobodno: {free} bajt',
    few: '{caller} poziva {call}, razina {level}, slobodno: {free} bajta',
    other: '{caller} poziva {call}, razina {level}, slobodno: {free} bajtova' },
  'step.returned': { count: 'free', one: '{call} završava, slobodno: {free} bajt',
    few: '{call} završava, slobodno: {free} bajta', other: '{call} završava, slobodno: {free} bajtova' },
  'step.returnedValue': '{call} vraća {result}',
  'step.unknownReturned': { count: 'free', one: 'poziv završava, slobodno: {free} bajt',
    few: 'poziv završava, slobodno: {free} bajta', other: 'poziv završava, slobodno: {free} bajtova' },
  'step.unknownReturnedValue': 'poziv vraća {result}',
  'step.refused': { count: 'free', one: 'poziv {call} odbijen je na razini {level}, slobodno: {free} bajt',
    few: 'poziv {call} odbijen je na razini {level}, slobodno: {free} bajta',
    other: 'poziv {call} odbijen je na razini {level}, slobodno: {free} bajtova' },
  'step.holds': { count: 'bytes', one: '{call} zadržava {bytes} bajt tijekom poziva, slobodnih bajtova: {free}',
    few: '{call} zadržava {bytes} bajta tijekom poziva, slobodnih bajtova: {free}',
    other: '{call} zadržava {bytes} bajtova tijekom poziva, slobodnih bajtova: {free}' },
  'step.programHolds': { count: 'bytes',
    one: 'program zadržava {bytes} bajt tijekom poziva, slobodnih bajtova: {free}',
    few: 'program zadržava {bytes} bajta tijekom poziva, slobodnih bajtova: {free}',
    other: 'program zadržava {bytes} bajtova tijekom poziva, slobodnih bajtova: {free}' },
  'step.releases': { count: 'bytes', one: '{call} oslobađa {bytes} zadržani bajt, slobodnih bajtova: {free}',
    few: '{call} oslobađa {bytes} zadržana bajta, slobodnih bajtova: {free}',
    other: '{call} oslobađa {bytes} zadržanih bajtova, slobodnih bajtova: {free}' },
  'step.programReleases': { count: 'bytes',
    one: 'program oslobađa {bytes} zadržani bajt, slobodnih bajtova: {free}',
    few: 'program oslobađa {bytes} zadržana bajta, slobodnih bajtova: {free}',
    other: 'program oslobađa {bytes} zadržanih bajtova, slobodnih bajtova: {free}' },
  'step.output': '{call} ispisuje na ekran',
  'step.programOutput': 'program ispisuje na ekran',
  'step.cut': 'zapis završava ovdje, kod poziva {calls}: kasniji događaji nisu spremljeni',
  'step.end': 'program je završio s izlaznim kodom {code} nakon {calls} poziva',
  'step.other': 'događaj zapisa: {kind}',

  'line.runs': '{call} izvodi redak {line}.',
  'line.returns': '{call} vraća {result} u retku {line}.',
  'line.returnsNothing': '{call} završava u retku {line}.',
  'line.refused': 'Poziv {call} u retku {line} odbijen je: na stogu za njega nema mjesta.',
  'line.waits': '{call}, redak {line}: čeka {callee}.',
  'line.frame': '{call} na razini {level}.',
  'line.frameValues': '{call} na razini {level}: {values}.',
  'line.frameRefused': '{call} na razini {level} je odbijen.',
  'line.frameBytes': { count: 'used', one: 'Ovdje {used} bajt, slobodnih bajtova: {free}.',
    few: 'Ovdje {used} bajta, slobodnih bajtova: {free}.',
    other: 'Ovdje {used} bajtova, slobodnih bajtova: {free}.' },
};
