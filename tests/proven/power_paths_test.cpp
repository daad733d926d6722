// power_of, proven against every level checked.
#define main static __attribute__((unused)) power_main
#include "programs/integer/power.cpp"
#undef main

#include <gtest/gtest.h>

#include <string>

#include "tests/proven/proven_paths.h"

namespace {

TEST(PowerPaths, ProvenSubtreesEndAsEveryLevelChecked) {
  // power_of(b, e) takes e levels of 10 bytes for e >= 1; from 0 or below it
  // wraps through 65536 + e levels, more than any budget, and is refused.
  constexpr std::int32_t kLevel = 10;
  const Int16 exponents[] = {1, 2, 15, 100, 1500, 1585, 0, -1, -32768, 32767};
  for (const Int16 exponent : exponents) {
    const std::int32_t levels = exponent >= 1 ? exponent : exponent + 65536;
    for (const std::uint16_t budget : budgets_around({fit_budget(levels * kLevel)}, kLevel)) {
      expect_proven_as_checked(budget, "exponent " + std::to_string(exponent),
                               [=] { return std::to_string(power_of(-3, exponent)); });
    }
  }
}

}  // namespace
