#!/usr/bin/env bash
# Builds the Debian package from a configured and built tree, has lintian check
# it (no error, no warning), unpacks it into a temporary root and checks it from
# there: every program starts, count_up gives its known transcript through a
# pipe, and `man NAME` opens the manual page, also by its own name from another
# folder, which renders without a warning and describes every program.
#   check_package.sh BUILD_DIR PROGRAM...
set -euo pipefail
build=$1
shift
work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT
fail() { echo "check_package: $*" >&2; exit 1; }

if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  fail "cpack failed"
fi
packages=("$work"/out/*.deb)
[ ${#packages[@]} -eq 1 ] && [ -f "${packages[0]}" ] || fail "expected one package, found: ${packages[*]}"
# Its reasoned overrides are in packaging/lintian-overrides.
lintian --fail-on error,warning "${packages[0]}" >"$work/lintian.log" 2>&1 ||
  { cat "$work/lintian.log" >&2; fail "lintian finds fault with the package"; }
dpkg-deb -x "${packages[0]}" "$work/root"

status=0
printf '5\n\n' | "$work/root/usr/bin/count_up" >"$work/transcript" || status=$?
printf '...do kojeg broja: 5\r\n1 2 3 4 5 \r\n' >"$work/expected"
[ "$status" -eq 0 ] && cmp -s "$work/transcript" "$work/expected" ||
  fail "count_up ended with $status and wrote: $(od -An -c "$work/transcript")"

man_dir=$work/root/usr/share/man
page=$man_dir/man1/recursion-exercises.1.gz
rendered=$(MANWIDTH=80 man --warnings -l "$page" 2>"$work/man.log")
[ ! -s "$work/man.log" ] || { cat "$work/man.log" >&2; fail "the manual page renders with warnings"; }
for program in "$@"; do
  [ -x "$work/root/usr/bin/$program" ] || fail "$program is not in usr/bin"
  status=0
  note=$("$work/root/usr/bin/$program" </dev/null 2>&1 >/dev/null) || status=$?
  [ "$status" -eq 255 ] && [[ $note == *"input ended before a value was read"* ]] ||
    fail "$program, with no input, ended with $status and wrote: $note"
  [ "$(readlink -f "$(MANPATH=$man_dir man -w "$program")")" = "$page" ] ||
    fail "man $program does not open the page"
  [ "$(cd / && MANWIDTH=80 man -l "$man_dir/man1/$program.1.gz" 2>&1)" = "$rendered" ] ||
    fail "man -l opens another page for $program.1.gz"
  grep -qx "   $program" <<<"$rendered" || fail "the manual page does not describe $program"
done
