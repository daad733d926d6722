// strip_vowels, proven against every level checked.
#define main static __attribute__((unused)) vowel_strip_main
#include "programs/text/vowel_strip.cpp"
#undef main

#include <gtest/gtest.h>

#include <string>

#include "tests/proven/proven_paths.h"

namespace {

TEST(VowelStripPaths, ProvenSubtreesEndAsEveryLevelChecked) {
  // strip_vowels(text, k, ...) takes k + 1 levels of 782 bytes (a level's copy
  // of the text and the concatenation's two work texts), one for k <= 0: a
  // full stack takes 19 characters, not 20.
  constexpr std::int32_t kLevel = 782;
  const std::string texts[] = {
      "", "a", "b", "Abeceda UIO", std::string(19, 'x'), std::string(20, 'e'),
      std::string(255, 'z'),
  };
  for (const std::string& text : texts) {
    const auto k = static_cast<Int16>(text.size());
    for (const std::uint16_t budget : budgets_around({fit_budget((k + 1) * kLevel)}, kLevel)) {
      expect_proven_as_checked(budget, "\"" + text + "\"", [&] {
        ShortText result;
        strip_vowels(ShortText(text), k, result);
        return text_of(result);
      });
    }
  }
}

}  // namespace
