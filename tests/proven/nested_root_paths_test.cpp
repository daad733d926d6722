// nested_sqrt, proven against every level checked.
#define main static __attribute__((unused)) nested_root_main
#include "programs/real/nested_root.cpp"
#undef main

#include <gtest/gtest.h>

#include <string>

#include "tests/proven/proven_paths.h"

namespace {

TEST(NestedRootPaths, ProvenSubtreesEndAsEveryLevelChecked) {
  // nested_sqrt(n) takes n + 1 levels of 12 bytes, one for n <= 0.
  constexpr std::int32_t kLevel = 12;
  const Int16 counts[] = {-32768, 0, 1, 2, 40, 1278, 1279, 1322, 32767};
  for (const Int16 n : counts) {
    const std::int32_t levels = std::max<std::int32_t>(n, 0) + 1;
    for (const std::uint16_t budget : budgets_around({fit_budget(levels * kLevel)}, kLevel)) {
      expect_proven_as_checked(budget, "n " + std::to_string(n),
                               [=] { return text_of(nested_sqrt(n)); });
    }
  }
}

}  // namespace
