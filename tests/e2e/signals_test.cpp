// The break key, the quit key and the signals sent from outside, in a
// pseudo-terminal: how each way out looks on the screen, its exit code, and
// that the terminal's settings come back as they were.
#include <signal.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/support/process.h"
#include "tests/support/pty_checks.h"
#include "tests/support/pty_session.h"

namespace {

constexpr const char* kCountPrompt = "...do kojeg broja:";
constexpr double kPromptly = 1.0;  // seconds: an end that waits for nothing

// count_up writing its numbers to a terminal whose output has stopped: it
// waits in a write that nothing will ever take.
void block_in_output(PtySession& session) {
  ASSERT_TRUE(session.wait_for_row(0, kCountPrompt));
  session.stop_output();
  session.send("2643\r");
  ASSERT_TRUE(session.wait_until([&] { return waits_in_write(session.pid()); }));
}

void expect_gone_promptly(PtySession& session) {
  const ExitStatus status = session.wait_exit(kPromptly);
  EXPECT_FALSE(status.timed_out);
  EXPECT_TRUE(status.exited && status.code == 255) << "code " << status.code << ", signal "
                                                   << status.signal;
  expect_settings_restored(session);
}

TEST(Signals, BreakKeyDuringTheFinalWait) {
  PtySession session("count_up");
  ASSERT_TRUE(session.wait_for_row(0, kCountPrompt));
  session.send("5\r");
  ASSERT_TRUE(session.wait_for_row(1, "1 2 3 4 5"));
  session.send("ab");
  ASSERT_TRUE(session.wait_for_row(1, "1 2 3 4 5 ab"));
  session.send("\x03");
  expect_exit(session, 255);
  EXPECT_EQ(session.row(1), "1 2 3 4 5 ab^C");
  EXPECT_EQ(session.row(2), "");
  EXPECT_EQ(session.cursor(), (CursorPosition{0, 2}));
}

// The quit key and the system's break signals end the program at once, also
// in the middle of a computation that writes nothing: exit 255, no "^C", the
// screen as it was.
TEST(Signals, SystemBreakEndsAtOnce) {
  struct Case {
    const char* program;
    const char* typed;
    const char* row0;        // the prompt and the typed value
    CursorPosition waiting;  // where the cursor stands when the break comes
    int signal_number;       // 0: the quit key, typed
  };
  constexpr const char* kQuitKey = "\x1c";
  for (const Case& c : {
           Case{"fib_term", "60\r", "...koji clan: 60", {0, 1}, 0},  // computing fib(60)
           Case{"count_up", "12", "...do kojeg broja: 12", {21, 0}, SIGTERM},
           Case{"count_up", "12", "...do kojeg broja: 12", {21, 0}, SIGHUP},
           Case{"count_up", "12", "...do kojeg broja: 12", {21, 0}, SIGQUIT},
       }) {
    SCOPED_TRACE(std::string(c.program) + ", signal " + std::to_string(c.signal_number));
    PtySession session(c.program);
    ASSERT_TRUE(session.wait_until([&] { return !session.row(0).empty(); }));  // the prompt
    session.send(c.typed);
    ASSERT_TRUE(session.wait_until(
        [&] { return session.row(0) == c.row0 && session.cursor() == c.waiting; }))
        << session.screen();
    if (c.signal_number == 0) {
      session.send(kQuitKey);
    } else {
      session.send_signal(c.signal_number);
    }
    expect_exit(session, 255);
    EXPECT_EQ(session.row(0), c.row0);
    EXPECT_EQ(session.row(1), "");
    EXPECT_EQ(session.cursor(), (CursorPosition{0, 1})) << "the shell's prompt starts a row";
  }
}

// A signal that comes while the end writes its note (to a standard error
// that takes nothing) ends it with one line end before the shell's prompt.
TEST(Signals, SystemBreakDuringTheEndAddsNoSecondFarewell) {
  PtyOptions options;
  options.closed_fds = kClosedInput;
  options.error_blocked = true;
  PtySession session("count_up", options);
  ASSERT_TRUE(session.wait_until([&] {
    return session.cursor() == CursorPosition{0, 1} && waits_in_write(session.pid());
  })) << session.screen();
  session.send_signal(SIGTERM);
  expect_exit(session, 255);
  EXPECT_EQ(session.row(0), kCountPrompt);
  EXPECT_EQ(session.cursor(), (CursorPosition{0, 1})) << session.screen();
}

TEST(Signals, SystemBreakSignalsEndWhenTheTerminalTakesNothing) {
  for (const int signal_number : {SIGTERM, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(signal_number);
    PtySession session("count_up");
    block_in_output(session);
    session.send_signal(signal_number);
    expect_gone_promptly(session);
  }
}

TEST(Signals, StopWhenTheTerminalTakesNothing) {
  PtySession session("count_up");
  block_in_output(session);
  session.send_signal(SIGTSTP);
  ASSERT_TRUE(session.wait_stopped(kPromptly));
  expect_settings_restored(session);
  session.send_signal(SIGCONT);
  ASSERT_TRUE(session.wait_until([&] { return (session.settings_now().c_lflag & ICANON) == 0; }));
  session.send_signal(SIGTERM);
  expect_gone_promptly(session);
}

TEST(Signals, StopAndContinueFromOutside) {
  PtySession session("count_up");
  ASSERT_TRUE(session.wait_for_row(0, kCountPrompt));
  session.send("1");
  ASSERT_TRUE(session.wait_for_row(0, "...do kojeg broja: 1"));
  session.send_signal(SIGTSTP);
  ASSERT_TRUE(session.wait_stopped());
  expect_settings_restored(session);
  session.write_elsewhere("\x1b[2J\x1b[Hshell$ fg");  // the shell used the screen meanwhile
  session.send_signal(SIGCONT);
  // Drawn whole again at once, not at the next key.
  ASSERT_TRUE(session.wait_until([&] {
    return session.row(0) == "...do kojeg broja: 1" && session.cursor() == CursorPosition{20, 0} &&
           (session.settings_now().c_lflag & ICANON) == 0;
  })) << session.screen();
  session.send("2");
  ASSERT_TRUE(session.wait_for_row(0, "...do kojeg broja: 12")) << session.screen();
  session.send("\r");
  ASSERT_TRUE(session.wait_for_row(1, "1 2 3 4 5 6 7 8 9 10 11 12")) << session.screen();
  session.send("\r");
  expect_exit(session, 0);
}

TEST(Signals, BreakKeyDuringOutputStopsAfterTheStatement) {
  PtySession session("count_up");
  ASSERT_TRUE(session.wait_for_row(0, kCountPrompt));
  session.send("2600\r");
  ASSERT_TRUE(session.wait_until([&] { return session.row(1).starts_with("1 2 3"); }));
  session.send("\x03");
  expect_exit(session, 255);
  // "^C" follows a whole statement, a number and its blank, and a line end follows it.
  const CursorPosition at = session.cursor();
  ASSERT_GE(at.y, 2);
  EXPECT_EQ(at.x, 0);
  std::string shown;
  for (int y = 1; y < at.y; ++y) {
    std::string row = session.row(y);
    if (y + 1 < at.y) row.resize(80, ' ');
    shown += row;
  }
  ASSERT_TRUE(shown.ends_with(" ^C")) << session.screen();
  const std::size_t number_start = shown.find_last_of(' ', shown.size() - 5) + 1;
  EXPECT_NE(std::stoi(shown.substr(number_start)), 0) << session.screen();
}

}  // namespace
