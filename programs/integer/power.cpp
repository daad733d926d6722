// Writes a base to the power of an exponent, one recursion level per factor.
#include "exercise.h"

namespace {

Int16 a;
Int16 b;

// Nothing but an exponent of 1 ends the recursion.
Int16 power_of(Int16 base, Int16 exponent) {
  const StackFrame frame(2 * kInt16Arg + kNearCall, kInt16Result, {0x0000, 0x0008});
  if (exponent == 1) return base;
  return wrap16(power_of(base, wrap16(exponent - 1)) * base);
}

}  // namespace

int main() {
  start_program();
  const StackFrame frame(kFrameLink, 0, {0x0000, 0x0040});
  clear_screen();
  a = ask_int("...baza: ", {0x0000, 0x0058}, {0x0000, 0x0074});
  b = ask_int("...eksponent: ", {0x0000, 0x008C}, {0x0000, 0x00A8});
  write_statement([] { write_int(power_of(a, b), 0); }, {0x0000, 0x00C8});
  wait_for_enter({0x0000, 0x00DA});
  end_program(0);
}
