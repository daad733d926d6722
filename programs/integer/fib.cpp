#include "fib.h"

#include <algorithm>

#include "console/stack_proof.h"

namespace {

constexpr std::uint16_t kCallBytes = kInt16Arg + kNearCall;
constexpr std::uint16_t kLocals = kInt16Result;
constexpr std::int32_t kLevelBytes = kCallBytes + kLocals;

// The most fib(n) takes at once: its own frame, then down the fib(n - 1)
// side to fib(2) a frame and a held result for each level. The fib(n - 2)
// side, entered with nothing held, is never deeper.
std::int32_t chain_bytes(Int16 n) {
  return kLevelBytes + std::max(n - 2, 0) * (kLevelBytes + kInt16Result);
}

// Named fib as the exercise's routine is, which the stack trace shows.
template <Budget kBudget>
Int16 fib(Int16 n) {
  if (runs_proven<kBudget>(chain_bytes(n))) return enter_proven<fib<Budget::proven>>(n);
  const LevelFrame<kBudget> frame(kCallBytes, kLocals, {0x0002, 0x0008}, {n});
  if (n < 3) return TRACE_RESULT(frame, Int16{1});
  const Int16 older = fib<kBudget>(wrap16(n - 2));
  const LevelHold<kBudget> held(kInt16Result);
  return TRACE_RESULT(frame, wrap16(older + fib<kBudget>(wrap16(n - 1))));
}

}  // namespace

Int16 fib(Int16 n) { return fib<Budget::checked>(n); }
