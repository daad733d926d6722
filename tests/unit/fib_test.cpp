// The Fibonacci recursion: its wrapped values, and when its stack runs short.
#include <gtest/gtest.h>

#include "console/frame.h"
#include "programs/integer/fib.h"
#include "tests/support/memory_host.h"

namespace {

// Calls fib inside run_program and compares it with terms on both sides of the 16-bit limit:
// fib(23) = 28657 still fits, while fib(24) = 28657 + 17711 = 46368 reads as 46368 - 65536 =
// -19168.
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

}  // namespace
