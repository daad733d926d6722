// The Fibonacci recursion: its wrapped values, and when its stack runs short.
#include <gtest/gtest.h>

#include "console/frame.h"
#include "programs/integer/fib.h"
#include "tests/support/memory_host.h"

namespace {

TEST(Fib, WrapsFromThe24thTerm) {
  const std::pair<Int16, Int16> terms[] = {{-5, 1},     {0, 1},      {1, 1},       {2, 1},
                                           {7, 13},     {22, 17711}, {23, 28657},  {24, -19168},
                                           {25, 9489},  {26, -9679}, {27, -190},   {28, -9869},
                                           {29, -10059}, {30, -19928}};
  MemoryHost host;
  run_program(host, [&] {
    for (const auto& [n, value] : terms) EXPECT_EQ(fib(n), value) << n;
  });
}

// The same recursion, counting its calls: which call is refused follows from
// the evaluation order and the bytes each level holds.
long calls;
Int16 counted_fib(Int16 n) {
  ++calls;
  const StackFrame frame(kInt16Arg + kNearCall, 2, {0x0002, 0x0008});
  if (n < 3) return 1;
  const Int16 older = counted_fib(wrap16(n - 2));
  const StackHold held(2);
  return wrap16(older + counted_fib(wrap16(n - 1)));
}

TEST(Fib, TheRefusedCallOfFibTerm) {
  const std::pair<Int16, long> refusals[] = {{4000, 1983}, {3965, 1983}, {3964, 1984},
                                             {3960, 1991}, {3950, 2719}, {3940, 15488},
                                             {3930, 244736}};
  for (const auto& [n, refused_call] : refusals) {
    MemoryHost host;
    calls = 0;
    const ProgramEnded ended = run_program(host, [&] {
      const StackFrame main_frame(kFrameLink, 0, {0, 0x10});
      const StackHold output_ref(kOutputRef);
      counted_fib(n);
    });
    EXPECT_EQ(calls, refused_call) << n;
    EXPECT_EQ(ended.code, 202);
  }
}

TEST(Fib, TheRealRecursionStopsWhereTheCountedOneDoes) {
  for (const Int16 n : {Int16{3964}, Int16{3930}}) {
    MemoryHost host;
    const ProgramEnded ended = run_program(host, [&] {
      const StackFrame main_frame(kFrameLink, 0, {0, 0x10});
      const StackHold output_ref(kOutputRef);
      fib(n);
    });
    EXPECT_EQ(ended.message, "Runtime error 202 at 0002:0008.\r\n");
  }
}

}  // namespace
