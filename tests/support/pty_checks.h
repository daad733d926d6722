// Checks shared by the pseudo-terminal tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/support/pty_session.h"
#include "tests/support/window_text.h"

// The terminal's settings are those the program found.
inline void expect_settings_restored(const PtySession& session) {
  const termios after = session.settings_now();
  EXPECT_TRUE(same_settings(session.settings_before(), after))
      << "before: " << describe_settings(session.settings_before())
      << "\nafter:  " << describe_settings(after);
}

// The program ends by exit with code, and leaves the settings as it found them.
inline void expect_exit(PtySession& session, int code) {
  const ExitStatus status = session.wait_exit();
  EXPECT_FALSE(status.timed_out);
  EXPECT_TRUE(status.exited) << "signal " << status.signal;
  EXPECT_EQ(status.code, code) << session.screen();
  expect_settings_restored(session);
}

// Why the terminal does not show the window, or "" when it does. A terminal
// as large as the window shows it in its top left corner; a smaller one the
// part of it that holds the cursor, wherever that view stands. Either way the
// emulator's cursor is on the window's cursor and nothing else is shown.
inline std::string view_mismatch(const PtySession& session, const WindowText& window,
                                 int window_columns) {
  const int window_rows = static_cast<int>(window.rows.size());
  const int view_rows = std::min(window_rows, session.rows());
  const int view_columns = std::min(window_columns, session.columns());
  const CursorPosition at = session.cursor();
  const int top = window.cursor.y - at.y;
  const int left = window.cursor.x - at.x;
  if (top < 0 || top > window_rows - view_rows || left < 0 || left > window_columns - view_columns) {
    return "the cursor at " + std::to_string(at.x) + "," + std::to_string(at.y) +
           " is not on the window's cursor " + std::to_string(window.cursor.x) + "," +
           std::to_string(window.cursor.y) + " in any view";
  }
  for (int y = 0; y < session.rows(); ++y) {
    std::string expected;
    if (y < view_rows) {
      const std::string& row = window.rows[static_cast<std::size_t>(top + y)];
      if (static_cast<std::size_t>(left) < row.size()) {
        expected = row.substr(static_cast<std::size_t>(left), static_cast<std::size_t>(view_columns));
      }
      expected.erase(expected.find_last_not_of(' ') + 1);
    }
    if (session.row(y) != expected) {
      return "row " + std::to_string(y) + " of the view from " + std::to_string(left) + "," +
             std::to_string(top) + " is \"" + session.row(y) + "\", not \"" + expected + "\"";
    }
  }
  return "";
}

// Waits until the terminal shows the window (see view_mismatch); the last
// mismatch and the screen when it does not.
inline ::testing::AssertionResult shows_window(PtySession& session, const WindowText& window,
                                               int window_columns, double timeout_seconds = 10) {
  std::string why;
  if (session.wait_until(
          [&] {
            why = view_mismatch(session, window, window_columns);
            return why.empty();
          },
          timeout_seconds)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << why << "; the cursor at " << session.cursor().x << ","
                                       << session.cursor().y << " on a terminal of " << session.columns() << "x"
                                       << session.rows() << "\n" << session.screen();
}
