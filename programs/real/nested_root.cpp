// Writes n square roots nested in one another, each of 4 plus the next:
// sqrt(4 + sqrt(4 + ...)), one recursion level per root, with two decimals.
#include "console/real6.h"
#include "console/proof/stack_proof.h"
#include "exercise.h"

namespace {

constexpr Real6 kFour = real_pack(false, 0x83, 0);
constexpr std::uint16_t kCallBytes = kInt16Arg + kNearCall;
constexpr std::uint16_t kLocals = kRealResult;

Int16 count;

// The innermost level, n <= 0, gives 0.0, so a count of 1 gives sqrt(4.0).
template <Budget kBudget = Budget::checked>
Real6 nested_sqrt(Int16 n) {
  if (runs_proven_down_to_zero<kBudget>(n, kCallBytes + kLocals)) {
    return enter_proven<nested_sqrt<Budget::proven>>(n);
  }
  const LevelFrame<kBudget> frame(kCallBytes, kLocals, {0x0000, 0x0040}, {n});
  if (n <= 0) return TRACE_RESULT(frame, Real6{});
  const Real6 inner = nested_sqrt<kBudget>(wrap16(n - 1));
  const Real6 sum = real_add(inner, kFour, {0x0000, 0x0058});
  return TRACE_RESULT(frame, real_sqrt(sum, {0x0000, 0x0064}));
}

}  // namespace

int main() {
  start_program();
  const StackFrame frame(kFrameLink, 0, {0x0000, 0x0090});
  clear_screen();
  count = ask_int("...koliko: ", {0x0000, 0x00A8}, {0x0000, 0x00C4});
  write_statement([] { write_real(nested_sqrt(count), 0, 2); }, {0x0000, 0x00E2});
  wait_for_enter({0x0000, 0x00F0});
  end_program(0);
}
