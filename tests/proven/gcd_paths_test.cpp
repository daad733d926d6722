// gcd_of, proven against every level checked; its chain is a bound for all
// arguments, so the table holds the deepest pairs there are.
#define main static __attribute__((unused)) gcd_main
#include "programs/integer/gcd.cpp"
#undef main

#include <gtest/gtest.h>

#include <string>

#include "tests/proven/proven_paths.h"

namespace {

TEST(GcdPaths, ProvenSubtreesEndAsEveryLevelChecked) {
  constexpr std::int32_t kLevel = 10;
  struct Case {
    Int16 a, b;
    std::int32_t levels;  // of the recursion, the last with b = 0
  };
  const Case cases[] = {
      {0, 0, 1},
      {12, -18, 4},
      {-18, 12, 3},
      {28657, 17711, 22},   // consecutive Fibonacci numbers: the most divisions
      {17711, 28657, 23},   // one level more to swap them: the deepest of all
      {-17711, -28657, 23},
      {-32768, 32767, 3},
      {-32768, -1, 1},      // the remainder's division stops with error 200
      {32767, -32768, 4},
  };
  for (const Case& c : cases) {
    const auto budgets = budgets_around({fit_budget(c.levels * kLevel), fit_budget(kChainBytes)},
                                        kLevel);
    for (const std::uint16_t budget : budgets) {
      expect_proven_as_checked(budget,
                               "gcd_of(" + std::to_string(c.a) + ", " + std::to_string(c.b) + ")",
                               [=] { return std::to_string(gcd_of(c.a, c.b)); });
    }
  }
}

}  // namespace
