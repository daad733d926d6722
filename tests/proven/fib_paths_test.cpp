// fib runs a subtree without accounting where the free stack is proven to
// cover it. Against the recursion with every call checked, over budgets from
// far above to below its deepest chain: the same result or the same refusal
// at the same place, the same number of calls, and the same free stack after.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "console/frame.h"
#include "programs/integer/fib.h"
#include "tests/support/memory_host.h"

namespace {

// fib as it reads with no proof: a checked frame at every call.
Int16 fib_every_call_checked(Int16 n) {
  const StackFrame frame(kInt16Arg + kNearCall, kInt16Result, {0x0002, 0x0008});
  if (n < 3) return 1;
  const Int16 older = fib_every_call_checked(wrap16(n - 2));
  const StackHold held(kInt16Result);
  return wrap16(older + fib_every_call_checked(wrap16(n - 1)));
}

struct Outcome {
  int code;
  std::string message;
  Int16 result;
  std::uint16_t free_after;
  long calls;

  bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& o, std::ostream* out) {
  *out << "code " << o.code << " \"" << o.message << "\" result " << o.result << " free after "
       << o.free_after << " calls " << o.calls;
}

Outcome run(Int16 (*routine)(Int16), std::uint16_t budget, Int16 n) {
  MemoryHost host;
  Outcome outcome{};
  const ProgramEnded ended = run_program(host, [&] {
    run_state.free_stack = budget;
    stack_frames_made = 0;
    outcome.result = routine(n);
    outcome.free_after = run_state.free_stack;
  });
  outcome.code = ended.code;
  outcome.message = ended.message;
  outcome.calls = stack_frames_made;
  return outcome;
}

TEST(FibPaths, ProvenSubtreesEndAsEveryCallChecked) {
  // The deepest chain of fib(n) for n >= 2 takes 8 + 10 (n - 2) bytes, and a
  // call fits with more than 516 left: fib(20) needs a budget of 705.
  const std::uint16_t budgets[] = {16382, 2000, 706, 705, 704, 700, 690, 650,
                                   600,   560,  530, 526, 525, 524,  0};
  const Int16 terms[] = {-32768, -1, 1, 2, 3, 4, 12, 20, 23};
  for (const std::uint16_t budget : budgets) {
    for (const Int16 n : terms) {
      const Outcome checked = run(fib_every_call_checked, budget, n);
      EXPECT_EQ(run(fib, budget, n), checked) << "budget " << budget << ", n " << n;
    }
  }
}

}  // namespace
