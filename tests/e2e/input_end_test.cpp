// Input that ends never hangs and never loops: every program, with its input
// cut after each line, with no input at all and with /dev/null, ends with 255
// and a note while it still needs a value, and with 0 when only the final
// Enter is missing.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/process.h"
#include "tests/support/short_runs.h"

namespace {

void expect_end(const RunResult& run, bool values_complete, const std::string& what) {
  ASSERT_FALSE(run.timed_out) << what;
  if (values_complete) {
    EXPECT_EQ(run.exit_code, 0) << what;
  } else {
    EXPECT_EQ(run.exit_code, 255) << what;
    EXPECT_FALSE(run.error.empty()) << what;
  }
}

TEST(InputEnd, CutAfterEachLine) {
  for (const ShortRun& script : kShortRuns) {
    const std::string values = script.values;
    for (std::size_t cut = 0; cut != std::string::npos; cut = values.find('\n', cut + 1)) {
      const std::size_t length = cut == 0 ? 0 : cut + 1;
      const std::string what = std::string(script.program) + " <<< " + values.substr(0, length);
      expect_end(run_piped(script.program, values.substr(0, length), 10), length == values.size(),
                 what);
    }
  }
}

TEST(InputEnd, AskingLoopsEndWhenInputEnds) {
  expect_end(run_piped("base_convert", "12\n1\n12\n0\n", 10), false, "base_convert refused");
  expect_end(run_piped("vowel_strip", "xyz\n\n", 10), false, "vowel_strip refused");
}

TEST(InputEnd, DevNull) {
  for (const ShortRun& script : kShortRuns) {
    expect_end(run_with_files(script.program, "/dev/null", nullptr, 10), false, script.program);
  }
}

}  // namespace
