// The real-number exercises end to end. Through pipes: the transcript (the
// prompt, the echoed count, the result or the run-time error message, the
// echo of the final Enter) byte for byte, and the exit code; on a terminal, the rows and the cursor.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "tests/support/pty_checks.h"
#include "tests/support/pty_session.h"
#include "tests/support/transcript.h"

namespace {

// What an ordinary end shows: the result, then the echo of the final Enter.
NumberCase result(std::string typed, std::string text) {
  return {std::move(typed), ends(text), 0};
}

// An error stop: the message at the start of the line below the typed number.
NumberCase error(std::string typed, int code, std::string_view place) {
  return {std::move(typed), runtime_error(code, place), code};
}

TEST(InverseSquares, SumsTheTermsWithWrappedSquares) {
  check_number_program(
      "inverse_squares", "...do kojeg broja: ",
      {
          result("1", "1.0000"), result("2", "0.7500"), result("3", "0.8611"),
          result("4", "0.7986"), result("5", "0.8386"), result("6", "0.8108"),
          result("7", "0.8312"), result("8", "0.8156"), result("9", "0.8280"),
          result("10", "0.8180"), result("20", "0.8213"), result("50", "0.8223"),
          result("100", "0.8224"),
          result("181", "0.8225"),  // the last limit whose squares all fit
          result("182", "0.8225"), result("250", "0.8227"), result("254", "0.8231"),
          result("255", "0.8211"),
          result("0", "0.0000"), result("-7", "0.0000"),
          result("65537", "1.0000"),  // its low 16 bits: 1
      });
}

TEST(InverseSquares, StopsAtTheWrappedZeroSquareOrWhenTheStackRunsOut) {
  check_number_program(
      "inverse_squares", "...do kojeg broja: ",
      {
          error("256", 200, "0000:0072"),  // 256 x 256 wraps to 0
          error("1131", 200, "0000:0072"),
          error("1132", 202, "0000:0040"),  // level 1133 refused on the way down
          error("20000", 202, "0000:0040"),
          error("abc", 106, "0000:00C4"),
      });
}

TEST(NestedRoot, ApproachesTheFixedPointFromZero) {
  check_number_program(
      "nested_root", "...koliko: ",
      {
          result("0", "0.00"),  // the innermost value, written as it is
          result("-3", "0.00"),
          result("1", "2.00"),  // sqrt(0 + 4)
          result("2", "2.45"),
          result("10", "2.56"), result("100", "2.56"), result("1320", "2.56"),
          result("66856", "2.56"),  // its low 16 bits: 1320
          result("65546", "2.56"),  // 10
      });
}

TEST(NestedRoot, StopsBeforeAnythingIsAddedWhenTheStackRunsOut) {
  check_number_program(
      "nested_root", "...koliko: ",
      {
          error("1321", 202, "0000:0040"),  // level 1322 refused
          error("30000", 202, "0000:0040"),
          error("abc", 106, "0000:00C4"),
      });
}

// On a terminal: the result on the row below the count, the cursor after it.
TEST(RealProgramsOnATerminal, ResultBelowTheCount) {
  struct Screen {
    const char* program;
    const char* prompt;
    const char* result;
  };
  for (const Screen& c : {Screen{"nested_root", "...koliko:", "2.56"},
                          Screen{"inverse_squares", "...do kojeg broja:", "0.8180"}}) {
    SCOPED_TRACE(c.program);
    PtySession session(c.program);
    ASSERT_TRUE(session.wait_for_row(0, c.prompt));
    session.send("10\r");
    ASSERT_TRUE(session.wait_for_row(1, c.result)) << session.screen();
    EXPECT_EQ(session.row(0), std::string(c.prompt) + " 10");
    EXPECT_TRUE(session.wait_until([&] {
      return session.cursor() == CursorPosition{static_cast<int>(std::strlen(c.result)), 1};
    }));
    session.send("\r");
    expect_exit(session, 0);
  }
}

}  // namespace
