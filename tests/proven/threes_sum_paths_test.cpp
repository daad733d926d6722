// sum_threes, proven against every level checked.
#define main static __attribute__((unused)) threes_sum_main
#include "programs/integer/threes_sum.cpp"
#undef main

#include <gtest/gtest.h>

#include <string>

#include "tests/proven/proven_paths.h"

namespace {

TEST(ThreesSumPaths, ProvenSubtreesEndAsEveryLevelChecked) {
  // sum_threes(k) takes k + 1 levels of 8 bytes, one for k <= 0.
  constexpr std::int32_t kLevel = 8;
  const Int16 counts[] = {-32768, -1, 0, 1, 3, 100, 1919, 1920, 1983, 32767};
  for (const Int16 k : counts) {
    const std::int32_t levels = std::max<std::int32_t>(k, 0) + 1;
    for (const std::uint16_t budget : budgets_around({fit_budget(levels * kLevel)}, kLevel)) {
      expect_proven_as_checked(budget, "k " + std::to_string(k),
                               [=] { return std::to_string(sum_threes(k)); });
    }
  }
}

}  // namespace
