# Fills the manual page's template with the README's tables, so the facts of
# each program, key and error code are written in one place only. Takes its
# paths from the environment, where no character of a path has a meaning:
#   README=... TEMPLATE=... PAGE=... PROGRAMS="NAME..." awk -f from_readme.awk
# A template line "@HEADING@" becomes the table under the README's
# "## HEADING"; "@names@" becomes the program names. Writes nothing and fails
# when a table is missing or the program table does not describe exactly
# PROGRAMS.

function fail(message) { print "from_readme.awk: " message > "/dev/stderr"; failed = 1 }
function emit(line) { page = page line "\n" }

# Markdown inline text to roff: links keep their text, code spans turn bold.
function roff(text,    result, span) {
  gsub(/\\/, "\\e", text)
  while (match(text, /\[[^]]*\]\([^)]*\)/)) {
    span = substr(text, RSTART + 1, RLENGTH - 1)
    sub(/\]\(.*$/, "", span)
    text = substr(text, 1, RSTART - 1) span substr(text, RSTART + RLENGTH)
  }
  result = ""
  while (match(text, /`[^`]*`/)) {
    span = substr(text, RSTART + 1, RLENGTH - 2)
    gsub(/-/, "\\-", span)
    gsub(/ /, "\\ ", span)  # a prompt stays whole, its trailing blank shown
    result = result substr(text, 1, RSTART - 1) "\\fB" span "\\fR"
    text = substr(text, RSTART + RLENGTH)
  }
  return "\\&" result text
}

function split_row(row, parts) {
  sub(/^\| */, "", row)
  sub(/ *\|$/, "", row)
  return split(row, parts, / *\| */)
}

# Keeps each table of the README by the heading of its section: its header
# row in headers[], its body rows joined by line feeds in rows[].
function read_tables(path,    line, section, in_table, joined) {
  while ((getline line < path) > 0) {
    if (line ~ /^## /) { section = substr(line, 4); in_table = 0; continue }
    if (line !~ /^\|/) { in_table = 0; continue }
    if (!in_table) { in_table = 1; headers[section] = line; continue }
    if (line ~ /^\|[-|]+\|$/) continue
    joined = (section in rows) ? rows[section] "\n" line : line  # before rows[section] exists
    rows[section] = joined
  }
  close(path)
}

# A table of two columns becomes a tagged list; a wider one a subsection per
# row, its further columns tagged with their headings.
function emit_table(heading,    lines, count, i, labels, width, parts, columns, c) {
  if (!(heading in rows)) { fail("README.md has no table under ## " heading); return }
  width = split_row(headers[heading], labels)
  count = split(rows[heading], lines, "\n")
  for (i = 1; i <= count; i++) {
    columns = split_row(lines[i], parts)
    if (columns != width) fail("a row under ## " heading " has " columns " cells, not " width ": " lines[i])
    if (columns == 2) {
      emit(".TP\n" roff(parts[1]) "\n" roff(parts[2]))
      continue
    }
    emit(".SS " roff(parts[1]))
    for (c = 2; c <= columns; c++) emit(".TP 8\n" roff(labels[c]) "\n" roff(parts[c]))
  }
}

function check_programs(names,    wanted, count, lines, parts, listed, i, described) {
  count = split(names, wanted, " ")
  for (i = 1; i <= count; i++) listed[wanted[i]] = 1
  count = split(rows["The programs"], lines, "\n")
  for (i = 1; i <= count; i++) {
    split_row(lines[i], parts)
    gsub(/`/, "", parts[1])
    if (!(parts[1] in listed)) fail("README.md describes " parts[1] ", which is not built")
    described[parts[1]] = 1
  }
  for (i in listed) if (!(i in described)) fail("README.md does not describe " i)
}

BEGIN {
  read_tables(ENVIRON["README"])
  check_programs(ENVIRON["PROGRAMS"])
  template = ENVIRON["TEMPLATE"]
  while ((getline line < template) > 0) {
    if (line == "@names@") {
      names = ENVIRON["PROGRAMS"]
      gsub(/ +/, ", ", names)
      emit(names)
    } else if (line ~ /^@.+@$/) {
      emit_table(substr(line, 2, length(line) - 2))
    } else {
      emit(line)
    }
  }
  if (failed) exit 1
  out = ENVIRON["PAGE"]
  printf "%s", page > out
}
