// Writes a positive number in base 2, most significant digit first.
#include "exercise.h"

namespace {

Int16 number;

// The recursion runs before the write, so the last remainder comes out first: 6 goes down through
// 3, 1 and 0, then writes 1, 1, 0. Zero or a negative number writes nothing.
void write_bits(Int16 a) {
  const StackFrame frame(kInt16Arg + kNearCall, 0, {0x0000, 0x0008}, {a});
  if (a <= 0) return;
  write_bits(int_div(a, 2, {0x0000, 0x001A}));
  write_int(int_mod(a, 2, {0x0000, 0x0028}), 0);
  write_end();
  io_check({0x0000, 0x0036});
}

}  // namespace

int main() {
  start_program();
  const StackFrame frame(kFrameLink, 0, {0x0000, 0x0050});
  clear_screen();
  number = ask_int("...broj: ", {0x0000, 0x0068}, {0x0000, 0x0084});
  write_bits(number);
  wait_for_enter({0x0000, 0x0096});
  end_program(0);
}
