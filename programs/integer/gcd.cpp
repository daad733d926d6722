// Writes the greatest common divisor of two numbers by Euclid's rule.
#include "exercise.h"

namespace {

Int16 x;
Int16 y;

Int16 gcd_of(Int16 a, Int16 b) {
  const StackFrame frame(2 * kInt16Arg + kNearCall, kInt16Result, {0x0000, 0x0008});
  if (b == 0) return a;
  return gcd_of(b, int_mod(a, b, {0x0000, 0x0024}));
}

}  // namespace

int main() {
  start_program();
  const StackFrame frame(kFrameLink, 0, {0x0000, 0x0050});
  clear_screen();
  x = ask_int("x: ", {0x0000, 0x0068}, {0x0000, 0x0084});
  y = ask_int("y: ", {0x0000, 0x009C}, {0x0000, 0x00B8});
  write_statement([] { write_int(gcd_of(x, y), 0); }, {0x0000, 0x00D8});
  wait_for_enter({0x0000, 0x00EA});
  end_program(0);
}
