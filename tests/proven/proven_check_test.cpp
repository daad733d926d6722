// The checking build stops a proven subtree whose proof does not hold, with
// an internal fault: small routines, each wrong in one way, and one right.
#include <gtest/gtest.h>

#include <string>

#include "console/proof/stack_proof.h"
#include "tests/support/memory_host.h"

namespace {

constexpr std::uint16_t kCallBytes = kInt16Arg + kNearCall;
constexpr std::uint16_t kLocals = kInt16Result;
constexpr std::int32_t kLevelBytes = kCallBytes + kLocals;
constexpr CodePlace kLevelPlace{0x0001, 0x0008};
constexpr CodePlace kHelperPlace{0x0001, 0x0020};

std::int32_t exact_chain(Int16 n) { return chain_down_to_zero(n, kLevelBytes); }
std::int32_t chain_a_level_short(Int16 n) { return exact_chain(n) - kLevelBytes; }

// Counts down from n to 0, one level each, let in with the chain kChain gives.
template <Budget kBudget, auto kChain>
Int16 count_down(Int16 n) {
  if (runs_proven<kBudget>(kChain(n))) return enter_proven<count_down<Budget::proven, kChain>>(n);
  const LevelFrame<kBudget> frame(kCallBytes, kLocals, kLevelPlace, {n});
  if (n <= 0) return 0;
  return wrap16(count_down<kBudget, kChain>(wrap16(n - 1)) + 1);
}

// As count_down, holding a result across each call, which exact_chain leaves out.
template <Budget kBudget>
Int16 count_down_holding(Int16 n) {
  if (runs_proven<kBudget>(exact_chain(n))) {
    return enter_proven<count_down_holding<Budget::proven>>(n);
  }
  const LevelFrame<kBudget> frame(kCallBytes, kLocals, kLevelPlace, {n});
  if (n <= 0) return 0;
  const LevelHold<kBudget> held(kInt16Result);
  return wrap16(count_down_holding<kBudget>(wrap16(n - 1)) + 1);
}

Int16 checked_helper() {
  const StackFrame frame(kNearCall, 0, kHelperPlace);
  return 0;
}

// As count_down, calling a routine with a checked frame at the bottom.
template <Budget kBudget>
Int16 count_down_to_helper(Int16 n) {
  if (runs_proven<kBudget>(exact_chain(n))) {
    return enter_proven<count_down_to_helper<Budget::proven>>(n);
  }
  const LevelFrame<kBudget> frame(kCallBytes, kLocals, kLevelPlace, {n});
  if (n <= 0) return checked_helper();
  return wrap16(count_down_to_helper<kBudget>(wrap16(n - 1)) + 1);
}

// As count_down, leaving the free stack two bytes lower at the bottom.
template <Budget kBudget>
Int16 count_down_leaking(Int16 n) {
  if (runs_proven<kBudget>(exact_chain(n))) {
    return enter_proven<count_down_leaking<Budget::proven>>(n);
  }
  const LevelFrame<kBudget> frame(kCallBytes, kLocals, kLevelPlace, {n});
  if (n <= 0) {
    run_state.free_stack = static_cast<std::uint16_t>(run_state.free_stack - 2);
    return 0;
  }
  return wrap16(count_down_leaking<kBudget>(wrap16(n - 1)) + 1);
}

TEST(ProvenCheck, StopsWhereTheProofDoesNotHold) {
  constexpr Int16 kN = 10;
  constexpr std::uint16_t kJustLetIn = 517 + (kN + 1 - 1) * kLevelBytes;  // a level short
  const struct {
    const char* name;
    Int16 (*routine)(Int16);
    std::uint16_t budget;
    std::string note;  // empty: no fault, the routine returns kN
  } cases[] = {
      {"exact", count_down<Budget::checked, exact_chain>, kJustLetIn + kLevelBytes, ""},
      {"short, refused", count_down<Budget::checked, chain_a_level_short>, kJustLetIn,
       "Internal fault: a call in a proven subtree would have been refused at 0001:0008."},
      {"short, fits", count_down<Budget::checked, chain_a_level_short>, kStackBytes,
       "Internal fault: a proven subtree went deeper than its chain at 0001:0008."},
      {"hold left out", count_down_holding<Budget::checked>, kStackBytes,
       "Internal fault: a proven subtree went deeper than its chain at 0001:0008."},
      {"checked frame", count_down_to_helper<Budget::checked>, kStackBytes,
       "Internal fault: a routine with a checked frame ran inside a proven subtree at "
       "0001:0020."},
      {"leak", count_down_leaking<Budget::checked>, kStackBytes,
       "Internal fault: the free stack after a proven subtree is not the checked one at "
       "0001:0008."},
  };
  for (const auto& c : cases) {
    MemoryHost host;
    Int16 result = -1;
    const ProgramEnded ended = run_program(host, [&] {
      run_state.free_stack = c.budget;
      result = c.routine(kN);
    });
    EXPECT_EQ(ended.note, c.note) << c.name;
    EXPECT_EQ(ended.code, c.note.empty() ? 0 : kProvenFaultExit) << c.name;
    EXPECT_EQ(ended.message, "") << c.name;
    if (c.note.empty()) {
      EXPECT_EQ(result, kN) << c.name;
    }
  }
}

}  // namespace
