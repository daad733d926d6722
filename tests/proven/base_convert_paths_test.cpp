// digits_value, proven against every level checked.
#define main static __attribute__((unused)) base_convert_main
#include "programs/text/base_convert.cpp"
#undef main

#include <gtest/gtest.h>

#include <string>

#include "tests/proven/proven_paths.h"

namespace {

TEST(BaseConvertPaths, ProvenSubtreesEndAsEveryLevelChecked) {
  // digits_value(base, k, ...) takes k + 1 levels of 538 bytes (a level's
  // copy of the text and char_to_text's work text), one for k <= 0: a full
  // stack takes 28 digits, not 29.
  constexpr std::int32_t kLevel = 538;
  struct Case {
    std::string digits;
    Int16 base;
  };
  const Case cases[] = {
      {"", 10},
      {"7", 10},
      {"1011", 2},
      {"FF", 16},
      {"7fff", 16},  // lower-case letters are worth 0
      {"65535", 10},
      {std::string(28, '1'), 2},
      {std::string(29, '1'), 2},
      {std::string(255, '9'), 10},
  };
  for (const Case& c : cases) {
    const auto k = static_cast<Int16>(c.digits.size());
    for (const std::uint16_t budget : budgets_around({fit_budget((k + 1) * kLevel)}, kLevel)) {
      expect_proven_as_checked(budget, "\"" + c.digits + "\" base " + std::to_string(c.base),
                               [&] {
                                 Int16 total = 0;
                                 digits_value(c.base, k, ShortText(c.digits), total);
                                 return std::to_string(total);
                               });
    }
  }
}

}  // namespace
