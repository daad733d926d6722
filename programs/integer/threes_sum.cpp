// Writes the sum of the multiples of 3 from 1 to n.
#include "exercise.h"

namespace {

Int16 n;

Int16 sum_threes(Int16 k) {
  const StackFrame frame(kInt16Arg + kNearCall, kInt16Result, {0x0000, 0x0008});
  if (k <= 0) return 0;
  if (int_mod(k, 3, {0x0000, 0x001E}) == 0) return wrap16(sum_threes(wrap16(k - 1)) + k);
  return sum_threes(wrap16(k - 1));
}

}  // namespace

int main() {
  start_program();
  const StackFrame frame(kFrameLink, 0, {0x0000, 0x0050});
  clear_screen();
  n = ask_int("...n: ", {0x0000, 0x0068}, {0x0000, 0x0084});
  write_statement([] { write_int(sum_threes(n), 0); }, {0x0000, 0x00A4});
  wait_for_enter({0x0000, 0x00B6});
  end_program(0);
}
