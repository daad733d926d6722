// Checks shared by the pseudo-terminal tests.
#pragma once

#include <gtest/gtest.h>

#include "tests/support/pty_session.h"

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
