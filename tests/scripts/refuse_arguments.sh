#!/usr/bin/env bash
# The scripts refuse wrong arguments with their usage and exit code 2, before
# they install or build anything: names are whole words, never patterns, an
# argument that starts with - is never a name or a folder, and the usage
# names what may be chosen: scripts/run every program built.
#   refuse_arguments.sh SOURCE_DIR PROGRAM...
set -euo pipefail
scripts=$1/scripts
shift
declare -A named=([run]=count_up [fuzz]=parse_int_fuzz [package]=OUTDIR [test]=arguments
                  [screenshots]=FOLDER [trace]=fib_term [web]=--build-only
                  [bench]=--benchmark_filter [deps]=browser)
failed=0
refuses() {
  local script=$1 out status=0
  shift
  out=$("$scripts/$script" "$@" 2>&1 </dev/null) || status=$?
  if [ "$status" -ne 2 ] || [[ $out != usage:* || $out != *"${named[$script]}"* ]]; then
    echo "scripts/$script $*: exit $status, wrote: $out" >&2
    failed=1
  fi
}

refuses run
refuses run 'fib_.*'
refuses run fib
refuses run count_up count_down
refuses run 'count_up '
refuses run ''
refuses run ../count_up
refuses fuzz nope
refuses fuzz 'parse_.*'
refuses fuzz 'parse_int_fuzz real6_fuzz'
refuses fuzz parse_int_fuzz 0
refuses fuzz parse_int_fuzz 10s
refuses fuzz all 5 extra
refuses fuzz all 5 0
refuses fuzz all 5 2 extra
refuses package a b
refuses test x
refuses screenshots a b
refuses screenshots ''
refuses trace
refuses trace 'fib_.*'
refuses trace fib_term out extra
refuses trace fib_term ''
refuses trace ''
refuses web x
refuses web 99999
refuses web 8000 8001
refuses web --build-only a b
# Options where a name or a folder belongs, and options no script has.
for script in run fuzz package test screenshots trace web bench deps; do
  refuses "$script" --help
done
refuses fuzz parse_int_fuzz --help
refuses fuzz all 5 -1
refuses package -o
refuses trace fib_term --help
refuses trace fib_term -
refuses web --build-only --help
refuses web --build-only -x
refuses bench --benchmark_filter=Fib --help
usage=$("$scripts/run" 2>&1) || true
for program in "$@"; do
  [[ " $usage " == *" $program "* ]] || { echo "scripts/run does not offer $program" >&2; failed=1; }
done
exit $failed
