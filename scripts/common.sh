# What the scripts share; each sources it first:
#   source "$(dirname "$0")/common.sh"
# It sets root (the source folder) and jobs (JOBS, or every core: the
# parallel jobs of any build or test run).
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=${JOBS:-$(nproc)}

# The exercises' names, as programs/CMakeLists.txt adds them.
program_names() {
  sed -n 's/^add_exercise(\([a-z0-9_]*\) .*/\1/p' "$root/programs/CMakeLists.txt"
}

# Whether $1 names an exercise: whole names compared as strings, so that no
# pattern stands for a program.
is_program() {
  local program
  for program in $(program_names); do [ "$program" = "$1" ] && return 0; done
  return 1
}

# Whether $1 looks like an option: never taken for a name or a folder.
is_option() {
  [[ $1 == -* ]]
}

# A build's output goes into a log, shown only when a step fails:
#   new_log FILE; logged cmake ...; logged cmake --build ...
new_log() {
  build_log=$1
  mkdir -p "$(dirname "$build_log")"
  : >"$build_log"
}

logged() {
  if ! "$@" >>"$build_log" 2>&1; then
    cat "$build_log" >&2
    exit 1
  fi
}
