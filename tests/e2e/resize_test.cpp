// The terminal changes size while a program runs, or has a size that cannot
// be read: after each change the terminal shows the window (80 by 25 for the
// whole run), or the part of it that holds the cursor, drawn anew at once
// while the program waits for a key and by its next output while it writes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/support/pty_checks.h"
#include "tests/support/pty_session.h"
#include "tests/support/transcript.h"
#include "tests/support/window_text.h"

namespace {

constexpr int kWindowColumns = 80;
constexpr int kWindowRows = 25;

struct TerminalSize {
  int rows, columns;
};

// Smaller and larger in rows, columns or both, and back to the window's size.
constexpr TerminalSize kSizes[] = {
    {10, 40}, {30, 100}, {5, 30}, {25, 80}, {3, 20}, {50, 120}, {12, 80}, {25, 60}, {25, 80},
};

std::string fib_terms(int count) {
  std::string text;
  std::uint16_t older = 1, last = 1;
  for (int k = 1; k <= count; ++k) {
    const std::uint16_t term = k <= 2 ? 1 : static_cast<std::uint16_t>(older + last);
    if (k > 2) {
      older = last;
      last = term;
    }
    text += std::to_string(static_cast<std::int16_t>(term)) + " ";
  }
  return text;
}

WindowText window_of(const std::string& text) {
  return window_text(text, kWindowColumns, kWindowRows);
}

TEST(Resize, WhileWaitingForAKey) {
  PtySession session("count_up");
  // Empty lines first, so that the answer stands low in the window.
  std::string shown = "...do kojeg broja: ";
  ASSERT_TRUE(shows_window(session, window_of(shown), kWindowColumns));
  session.send(std::string(15, '\r') + "42");
  shown += "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n42";
  ASSERT_TRUE(shows_window(session, window_of(shown), kWindowColumns));
  for (const TerminalSize size : kSizes) {
    SCOPED_TRACE(std::to_string(size.columns) + "x" + std::to_string(size.rows));
    session.resize(size.rows, size.columns);
    ASSERT_TRUE(shows_window(session, window_of(shown), kWindowColumns));
    session.send("0");  // what is typed is seen in any size
    shown += "0";
    ASSERT_TRUE(shows_window(session, window_of(shown), kWindowColumns));
    session.send("\b");
    shown += "\b \b";
    ASSERT_TRUE(shows_window(session, window_of(shown), kWindowColumns));
  }
  session.resize(6, 40);
  session.send("\r");
  shown += "\r\n" + numbers_up_to(42);
  ASSERT_TRUE(shows_window(session, window_of(shown), kWindowColumns));
  session.send("\r");
  expect_exit(session, 0);
}

TEST(Resize, WhileWriting) {
  constexpr int kTerms = 36;  // the later terms take several milliseconds each
  PtySession session("fib_list");
  ASSERT_TRUE(session.wait_for_row(0, "...koliko clanova:"));
  session.send(std::to_string(kTerms) + "\r");
  for (const TerminalSize size : kSizes) {
    const std::size_t received = session.received().size();
    session.wait_until([&] { return session.received().size() > received; });
    session.resize(size.rows, size.columns);
  }
  session.resize(7, 30);
  const std::string shown = "...koliko clanova: " + std::to_string(kTerms) + "\r\n" + fib_terms(kTerms);
  // A sanitized build with the stack trace takes seconds for the last terms, more on a busy machine.
  constexpr double kAllTermsSeconds = 60;
  EXPECT_TRUE(shows_window(session, window_of(shown), kWindowColumns, kAllTermsSeconds));
  session.send("\r");
  expect_exit(session, 0);
}

TEST(Resize, SizeThatCannotBeReadOnATallerTerminal) {
  PtyOptions options;
  options.rows = 40;
  options.size_unreadable = true;
  PtySession session("count_up", options);
  ASSERT_TRUE(session.wait_for_row(0, "...do kojeg broja:"));
  session.send("700\r");
  // The window is 80 by 25 and scrolls inside its rows; the rows below stay blank.
  EXPECT_TRUE(shows_window(session, window_of("...do kojeg broja: 700\r\n" + numbers_up_to(700)),
                           kWindowColumns));
  session.send("\r");
  expect_exit(session, 0);
  EXPECT_EQ(session.cursor().x, 0);
}

}  // namespace
