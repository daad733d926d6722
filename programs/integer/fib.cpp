#include "fib.h"

#include <algorithm>

#include "console/proof/stack_proof.h"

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

// The calls fib(n) makes, its own included, 2 * F(n) - 1 (1 below 3), and its
// levels, down the same chain: what a traced build counts for a proven
// subtree. Past kManyCalls the count stops: no subtree that large runs proven.
ProvenCounts subtree_counts(Int16 n) {
  constexpr std::uint64_t kManyCalls = std::uint64_t{1} << 62;
  std::uint64_t term = 1;
  std::uint64_t before = 1;  // F(k - 1) and F(k), from k = 2
  for (Int16 k = 2; k < n && term < kManyCalls; ++k) {
    const std::uint64_t next = term + before;
    before = term;
    term = next;
  }
  return {2 * term - 1, std::max(n - 2, 0) + 1};
}

template <Budget kBudget>
Int16 fib(Int16 n);

// The fib(n - 1) of a proven level of n, written out in place as the level it
// is: its own frame and hold, then its fib(n - 3) and its fib(n - 2). The
// compiler then sees this fib(n - 2) beside the one the level of n called
// first, a call of a routine with no effect but its result, and makes it
// once. g++ inlines the recursion into itself and finds such calls on its
// own, and builds the plain form better than this one; clang never inlines a
// recursion, so for it, the compiler of the page's modules, the level is
// written out.
[[gnu::always_inline]] inline Int16 fib_of_one_less(Int16 n) {
  const ProvenFrame frame(kCallBytes, kLocals, {0x0002, 0x0008}, {wrap16(n - 1)});
  if (n < 4) return Int16{1};
  const Int16 older = fib<Budget::proven>(wrap16(n - 3));
  const ProvenHold held(kInt16Result);
  return wrap16(older + fib<Budget::proven>(wrap16(n - 2)));
}

// Named fib as the exercise's routine is, which the stack trace shows.
template <Budget kBudget>
Int16 fib(Int16 n) {
  if (runs_proven<kBudget>(chain_bytes(n), [n] { return subtree_counts(n); })) {
    return enter_proven<fib<Budget::proven>>(n);
  }
  const LevelFrame<kBudget> frame(kCallBytes, kLocals, {0x0002, 0x0008}, {n});
  if (n < 3) return TRACE_RESULT(frame, Int16{1});
  const Int16 older = fib<kBudget>(wrap16(n - 2));
  const LevelHold<kBudget> held(kInt16Result);
#ifdef __clang__
  if constexpr (kBudget == Budget::proven) return wrap16(older + fib_of_one_less(n));
#endif
  return TRACE_RESULT(frame, wrap16(older + fib<kBudget>(wrap16(n - 1))));
}

}  // namespace

Int16 fib(Int16 n) { return fib<Budget::checked>(n); }
