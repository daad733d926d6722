// Writes the alternating sum 1/1^2 - 1/2^2 + 1/3^2 - ... up to a limit, one
// recursion level per term, with four decimals. The square of each index is
// an Int16 product and wraps like one: from 182 on the terms change sign, and
// at 256 the square is 0 and the division stops the program.
#include "console/real6.h"
#include "console/proof/stack_proof.h"
#include "exercise.h"

namespace {

constexpr std::uint16_t kCallBytes = kInt16Arg + kNearCall;
constexpr std::uint16_t kLocals = kRealResult + kInt16Local;

Int16 limit;

// The terms are formed and added on the way back, the term of index 1 first.
template <Budget kBudget = Budget::checked>
Real6 inverse_square_sum(Int16 n) {
  if (runs_proven_down_to_zero<kBudget>(n, kCallBytes + kLocals)) {
    return enter_proven<inverse_square_sum<Budget::proven>>(n);
  }
  const LevelFrame<kBudget> frame(kCallBytes, kLocals, {0x0000, 0x0040}, {n});
  Real6 result{};
  if (n > 0) {
    const Int16 sign = n % 2 != 0 ? 1 : -1;
    const Real6 earlier = inverse_square_sum<kBudget>(wrap16(n - 1));
    const Int16 square = wrap16(n * n);
    const Real6 term = real_div(real_from_int(sign), real_from_int(square), {0x0000, 0x0072});
    result = real_add(term, earlier, {0x0000, 0x0086});
  }
  return TRACE_RESULT(frame, result);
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
