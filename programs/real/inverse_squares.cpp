// Writes the alternating sum 1/1^2 - 1/2^2 + 1/3^2 - ... up to a limit, one
// recursion level per term, with four decimals. The square of each index is
// an Int16 product and wraps like one: from 182 on the terms change sign, and
// at 256 the square is 0 and the division stops the program.
#include "console/real6.h"
#include "exercise.h"

namespace {

Int16 limit;

// The terms are formed and added on the way back, the term of index 1 first.
Real6 inverse_square_sum(Int16 n) {
  const StackFrame frame(kInt16Arg + kNearCall, kRealResult + kInt16Local, {0x0000, 0x0040});
  Real6 result{};
  if (n > 0) {
    const Int16 sign = n % 2 != 0 ? 1 : -1;
    const Real6 earlier = inverse_square_sum(wrap16(n - 1));
    const Int16 square = wrap16(n * n);
    const Real6 term = real_div(real_from_int(sign), real_from_int(square), {0x0000, 0x0072});
    result = real_add(term, earlier, {0x0000, 0x0086});
  }
  return result;
}

}  // namespace

int main() {
  start_program();
  const StackFrame frame(kFrameLink, 0, {0x0000, 0x0090});
  clear_screen();
  limit = ask_int("...do kojeg broja: ", {0x0000, 0x00A8}, {0x0000, 0x00C4});
  write_statement([] { write_real(inverse_square_sum(limit), 0, 4); }, {0x0000, 0x00E2});
  wait_for_enter({0x0000, 0x00F0});
  end_program(0);
}
