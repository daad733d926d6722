// inverse_square_sum, proven against every level checked, also where it stops
// with error 200 inside a proven subtree (the square of 256 wraps to 0).
#define main static __attribute__((unused)) inverse_squares_main
#include "programs/real/inverse_squares.cpp"
#undef main

#include <gtest/gtest.h>

#include <string>

#include "tests/proven/proven_paths.h"

namespace {

TEST(InverseSquaresPaths, ProvenSubtreesEndAsEveryLevelChecked) {
  // inverse_square_sum(n) takes n + 1 levels of 14 bytes, one for n <= 0.
  constexpr std::int32_t kLevel = 14;
  const Int16 limits[] = {-32768, 0, 1, 2, 181, 182, 255, 256, 257, 1095, 1096, 32767};
  for (const Int16 n : limits) {
    const std::int32_t levels = std::max<std::int32_t>(n, 0) + 1;
    for (const std::uint16_t budget : budgets_around({fit_budget(levels * kLevel)}, kLevel)) {
      expect_proven_as_checked(budget, "n " + std::to_string(n),
                               [=] { return text_of(inverse_square_sum(n)); });
    }
  }
}

}  // namespace
