// Writes the numbers from 1 up to a limit, one recursion level per number.
#include "exercise.h"

namespace {

Int16 limit;

void count_from(Int16 k) {
  const StackFrame frame(kInt16Arg + kNearCall, 0, {0x0000, 0x0040}, {k});
  if (k > limit) return;
  write_int(k, 0);
  write_char(' ', 0);
  write_end();
  io_check({0x0000, 0x0062});
  count_from(wrap16(k + 1));
}

}  // namespace

int main() {
  start_program();
  const StackFrame frame(kFrameLink, 0, {0x0000, 0x0090});
  clear_screen();
  limit = ask_int("...do kojeg broja: ", {0x0000, 0x00A8}, {0x0000, 0x00C4});
  count_from(1);
  wait_for_enter({0x0000, 0x00D6});
  end_program(0);
}
