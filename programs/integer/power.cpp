// Writes a base to the power of an exponent, one recursion level per factor.
#include "console/proof/stack_proof.h"
#include "exercise.h"

namespace {

constexpr std::uint16_t kCallBytes = 2 * kInt16Arg + kNearCall;
constexpr std::uint16_t kLocals = kInt16Result;

Int16 a;
Int16 b;

// One level for each exponent down to 1; from 0 or below the exponent wraps
// past -32768 on the way.
std::int32_t levels(Int16 exponent) {
  constexpr std::int32_t kExponentValues = 65536;
  return exponent >= 1 ? exponent : exponent + kExponentValues;
}

// Nothing but an exponent of 1 ends the recursion.
template <Budget kBudget = Budget::checked>
Int16 power_of(Int16 base, Int16 exponent) {
  if (runs_proven<kBudget>(levels(exponent) * (kCallBytes + kLocals),
                           [exponent] { return chain_counts(levels(exponent)); })) {
    return enter_proven<power_of<Budget::proven>>(base, exponent);
  }
  const LevelFrame<kBudget> frame(kCallBytes, kLocals, {0x0000, 0x0008}, {base, exponent});
  if (exponent == 1) return TRACE_RESULT(frame, base);
  return TRACE_RESULT(frame, wrap16(power_of<kBudget>(base, wrap16(exponent - 1)) * base));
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
