// Writes the greatest common divisor of two numbers by Euclid's rule.
#include "console/proof/stack_proof.h"
#include "exercise.h"

namespace {

constexpr std::uint16_t kCallBytes = 2 * kInt16Arg + kNearCall;
constexpr std::uint16_t kLocals = kInt16Result;

// At most 24 levels, whatever the arguments. Euclid's rule needs a first
// divisor of at least F(k + 1) to take k divisions when the divisor is not
// the larger magnitude (the theorem of Lame), so a divisor of at most 32768,
// below F(24) = 46368, allows at most 22; one more when the divisor starts
// out larger; and the last level, whose divisor is 0, divides nothing.
constexpr std::int32_t kMostLevels = 24;
constexpr std::int32_t kChainBytes = kMostLevels * (kCallBytes + kLocals);

Int16 x;
Int16 y;

template <Budget kBudget = Budget::checked>
Int16 gcd_of(Int16 a, Int16 b) {
  if (runs_proven<kBudget>(kChainBytes)) return enter_proven<gcd_of<Budget::proven>>(a, b);
  const LevelFrame<kBudget> frame(kCallBytes, kLocals, {0x0000, 0x0008}, {a, b});
  if (b == 0) return TRACE_RESULT(frame, a);
  return TRACE_RESULT(frame, gcd_of<kBudget>(b, int_mod(a, b, {0x0000, 0x0024})));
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
