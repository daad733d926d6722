// The process around a program: standard descriptors closed at the start,
// a small stack limit, and a terminal that only shows the window while the
// keys come from a pipe.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/process.h"
#include "tests/support/pty_checks.h"
#include "tests/support/pty_session.h"
#include "tests/support/transcript.h"

namespace {

const std::string kCountPrompt = "...do kojeg broja: ";
const std::string kInputEnded = "input ended before a value was read";
const std::string kOutputFailed = "output could not be written:";

struct ClosedCase {
  const char* name;
  unsigned closed;
  int exit_code;
  std::string output;  // through a pipe
  std::string error;   // how standard error starts
};

// A closed input is ended input, a closed output a failed write; nothing waits.
const ClosedCase kClosedCases[] = {
    {"input", kClosedInput, 255, kCountPrompt, kInputEnded},
    {"output", kClosedOutput, 255, "", kOutputFailed},
    {"error", kClosedError, 0, kCountPrompt + "5\r\n1 2 3 4 5 \r\n", ""},
    {"input and error", kClosedInput | kClosedError, 255, kCountPrompt, ""},
    {"all three", kClosedInput | kClosedOutput | kClosedError, 255, "", ""},
};

TEST(ClosedDescriptors, ThroughPipes) {
  for (const ClosedCase& c : kClosedCases) {
    SCOPED_TRACE(c.name);
    ProgramStreams streams;
    streams.closed_fds = c.closed;
    const RunResult run = run_piped("count_up", "5\n\n", streams, 10);
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_code, c.exit_code);
    EXPECT_EQ(run.output, c.output);
    EXPECT_TRUE(run.error.starts_with(c.error)) << run.error;
  }
}

TEST(ClosedDescriptors, WithATerminal) {
  for (const ClosedCase& c : kClosedCases) {
    SCOPED_TRACE(c.name);
    PtyOptions options;
    options.closed_fds = c.closed;
    PtySession session("count_up", options);
    if (c.exit_code == 0) {
      // Keys from the terminal: once raw mode is on, the answer and the final Enter.
      ASSERT_TRUE(
          session.wait_until([&] { return (session.settings_now().c_lflag & ICANON) == 0; }));
      session.send("5\r\r");
      expect_exit(session, 0);
      EXPECT_EQ(session.row(1), "1 2 3 4 5");
      continue;
    }
    expect_exit(session, c.exit_code);
    EXPECT_NE(session.screen().find(c.error), std::string::npos) << session.screen();
  }
}

// The deepest recursions the stack budget allows give the same transcript
// under a stack limit far below what they need natively.
TEST(StackLimit, DeepestRecursionsAsWithTheDefaultLimit) {
  constexpr rlim_t kSmallStack = 64 * 1024;
  const std::pair<const char*, const char*> runs[] = {
      {"nested_root", "1320\n\n"}, {"threes_sum", "1981\n\n"}, {"count_up", "2643\n\n"}};
  for (const auto& [name, input] : runs) {
    SCOPED_TRACE(name);
    const RunResult usual = run_piped(name, input);
    ProgramStreams streams;
    streams.stack_limit = kSmallStack;
    const RunResult limited = run_piped(name, input, streams);
    EXPECT_EQ(usual.exit_code, 0);
    EXPECT_EQ(limited.exit_code, 0) << "signal " << limited.signal;
    expect_same_transcript(limited.output, usual.output);
  }
}

// Keys from a pipe, the window on a terminal: what is typed on the terminal
// meanwhile is not echoed over the window, also on one that gets a transcript.
TEST(PipedInputOnATerminal, TypingIsNotEchoed) {
  for (const char* term : {"xterm", "dumb"}) {
    SCOPED_TRACE(term);
    PtyOptions options;
    options.term = term;
    options.input_pipe = true;
    PtySession session("count_up", options);
    ASSERT_TRUE(session.wait_for_row(0, "...do kojeg broja:"));
    ASSERT_TRUE(session.wait_until([&] { return (session.settings_now().c_lflag & ECHO) == 0; }));
    session.send("typed\n");
    ASSERT_TRUE(session.wait_until([&] { return session.lines_typed_ahead() > 0; }));
    session.pipe_input("5\n\n");
    expect_exit(session, 0);
    EXPECT_EQ(session.row(0), "...do kojeg broja: 5");
    EXPECT_EQ(session.row(1), "1 2 3 4 5");
    EXPECT_EQ(session.screen().find("typed"), std::string::npos) << session.screen();
  }
}

}  // namespace
