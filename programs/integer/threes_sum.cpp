// Writes the sum of the multiples of 3 from 1 to n.
#include "console/proof/stack_proof.h"
#include "exercise.h"

namespace {

constexpr std::uint16_t kCallBytes = kInt16Arg + kNearCall;
constexpr std::uint16_t kLocals = kInt16Result;

Int16 n;

// Steps down by one number, not one multiple: k = 7 takes 8 levels, the last for 0, and adds 3 and
// 6 on the way back, giving 9.
template <Budget kBudget = Budget::checked>
Int16 sum_threes(Int16 k) {
  if (runs_proven_down_to_zero<kBudget>(k, kCallBytes + kLocals)) {
    return enter_proven<sum_threes<Budget::proven>>(k);
  }
  const LevelFrame<kBudget> frame(kCallBytes, kLocals, {0x0000, 0x0008}, {k});
  if (k <= 0) return TRACE_RESULT(frame, Int16{0});
  if (int_mod(k, 3, {0x0000, 0x001E}) == 0) {
    // The sum wraps as an Int16: n = 444 reaches 33078, which becomes -32458.
    return TRACE_RESULT(frame, wrap16(sum_threes<kBudget>(wrap16(k - 1)) + k));
  }
  return TRACE_RESULT(frame, sum_threes<kBudget>(wrap16(k - 1)));
}

}  // namespace

int main() {
  start_program();
  const StackFrame frame(kFrameLink, 0, {0x0000, 0x0050});
  clear_screen();
  n = ask_int("...n: ", {0x0000, 0x0068}, {0x0000, 0x0084});
  // The call stays inside the statement so that the recursion runs with the output channel held on
  // the stack.
  write_statement([] { write_int(sum_threes(n), 0); }, {0x0000, 0x00A4});
  wait_for_enter({0x0000, 0x00B6});
  end_program(0);
}
