// Which call of the Fibonacci recursion is refused: it follows from the
// evaluation order (fib(n - 2) first) and the bytes each level holds (the
// first result, kept while fib(n - 1) runs). Built with the routine counter.
#include <gtest/gtest.h>

#include "console/frame.h"
#include "programs/integer/fib.h"
#include "tests/support/memory_host.h"

long stack_frames_made;

namespace {

TEST(FibCalls, TheRefusedCallOfFibTerm) {
  const std::pair<Int16, long> refusals[] = {{4000, 1983}, {3965, 1983}, {3964, 1984},
                                             {3960, 1991}, {3950, 2719}, {3940, 15488},
                                             {3930, 244736}};
  for (const auto& [n, refused_call] : refusals) {
    MemoryHost host;
    long calls = 0;
    const ProgramEnded ended = run_program(host, [&] {
      const StackFrame main_frame(kFrameLink, 0, {0, 0x10});
      const StackHold output_ref(kOutputRef);
      stack_frames_made = 0;
      fib(n);
    });
    calls = stack_frames_made;
    EXPECT_EQ(calls, refused_call) << n;
    EXPECT_EQ(ended.message, "Runtime error 202 at 0002:0008.\r\n");
  }
}

TEST(FibCalls, TwiceTheTermLessOne) {
  MemoryHost host;
  run_program(host, [&] {
    stack_frames_made = 0;
    EXPECT_EQ(fib(10), 55);
    EXPECT_EQ(stack_frames_made, 109);
  });
}

}  // namespace
