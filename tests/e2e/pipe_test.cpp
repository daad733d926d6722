// The host's transcript mode and piped input: the bytes a program writes to a
// pipe, how the bytes of its input become keys, how it ends when its input
// ends, on signals and when its output cannot be written.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/support/process.h"
#include "tests/support/transcript.h"

namespace {

// Runs the sample programs with piped or redirected streams and compares the exact transcript and
// exit code. A table of whole runs covers how input bytes become keys. The later tests cover input
// that ends too early, signals sent to a program that is still running, and output that cannot be
// written; these all end with 255.
const std::string kCountPrompt = "...do kojeg broja: ";

struct TranscriptCase {
  const char* name;
  const char* program;
  // A std::string, since the input may hold zero bytes that would cut a C string short.
  std::string input;
  std::string output;
  // For a run-time error this is the error's number, such as 202 or 106.
  int exit_code;
};

TEST(Pipe, TranscriptsAndExitCodes) {
  // In the Esc case the echo shows 12 erased, then 3 typed and erased; Ctrl-F brings back 32, the
  // 3 having replaced the 1 in front of the old 2. In the scan code case each zero byte takes the
  // next byte with it, H and then the first LF, so two LFs remain for the answer and the final
  // Enter.
  const TranscriptCase cases[] = {
      {"LF is Enter", "count_up", "5\n\n", kCountPrompt + "5\r\n1 2 3 4 5 \r\n", 0},
      {"CR LF is one Enter", "count_up", "5\r\n\r\n", kCountPrompt + "5\r\n1 2 3 4 5 \r\n", 0},
      {"CR alone is Enter", "count_up", "2\r\r", kCountPrompt + "2\r\n1 2 \r\n", 0},
      {"CR CR LF is two Enters", "count_up", "2\r\r\n", kCountPrompt + "2\r\n1 2 \r\n", 0},
      {"Esc, Backspace and Ctrl-F as keys", "count_up", "12\x1b" "3\b" "\x06\n\n",
       kCountPrompt + "12\b \b\b \b3\b \b32\r\n" + numbers_up_to(32) + "\r\n", 0},
      {"0 makes the next byte a scan code", "count_up", std::string("3\0H\0\n\n\n", 7),
       kCountPrompt + "3\r\n1 2 3 \r\n", 0},
      {"stack overflow", "count_up", "3000\n",
       kCountPrompt + "3000\r\n" + numbers_up_to(2644) + "Runtime error 202 at 0000:0040.\r\n",
       202},
      {"bad number", "read_limit", "abc\n",
       "do kojeg broja: abc\r\nRuntime error 106 at 0000:0044.\r\n", 106},
      {"the end of input completes a line", "count_up", "5",
       kCountPrompt + "5\r\n1 2 3 4 5 \r\n", 0},
      {"the end of input is the final Enter", "count_up", "1\n", kCountPrompt + "1\r\n1 \r\n",
       0},
  };
  for (const TranscriptCase& c : cases) {
    SCOPED_TRACE(c.name);
    const RunResult run = run_piped(c.program, c.input);
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.output, c.output);
    EXPECT_EQ(run.exit_code, c.exit_code);
    EXPECT_EQ(run.error, "");
  }
}

TEST(Pipe, InputEndedBeforeAValue) {
  // A null path stands for an empty pipe, the other for a redirected file.
  for (const char* input_path : {static_cast<const char*>(nullptr), "/dev/null"}) {
    const RunResult run = input_path ? run_with_files("read_limit", input_path)
                                     : run_piped("read_limit", "");
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.output, "do kojeg broja: ");
    EXPECT_EQ(run.exit_code, 255);
    // Needed before the next check: for an empty string size() - 1 wraps round to npos, which is
    // also what find returns, so the two would compare equal.
    ASSERT_FALSE(run.error.empty());
    EXPECT_EQ(run.error.find('\n'), run.error.size() - 1) << "one line: " << run.error;
  }
}

TEST(Pipe, BreakWhileWaiting) {
  // The program waits with its input open.
  PipedProgram program("count_up");
  ASSERT_TRUE(program.send("5\n"));
  // Ending with the last number and its blank shows that nothing follows while the final Enter is
  // missing.
  ASSERT_TRUE(program.read_until("1 2 3 4 5 ") && program.received().ends_with("1 2 3 4 5 "))
      << program.received();
  program.send_signal(SIGINT);
  const RunResult run = program.finish();
  EXPECT_EQ(run.exit_code, 255);
  EXPECT_EQ(run.output, kCountPrompt + "5\r\n1 2 3 4 5 ^C\r\n");
}

TEST(Pipe, SystemBreakWhileWaiting) {
  for (const int signal_number : {SIGTERM, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(signal_number);
    PipedProgram program("count_up");
    // No line end, so the answer is still being typed when the signal comes.
    ASSERT_TRUE(program.send("7"));
    ASSERT_TRUE(program.read_until("7") && program.received().ends_with("7"));
    program.send_signal(signal_number);
    const RunResult run = program.finish();
    EXPECT_EQ(run.exit_code, 255);
    // Unlike SIGINT, these signals add neither ^C nor a line end to the transcript.
    EXPECT_EQ(run.output, kCountPrompt + "7");
  }
}

TEST(Pipe, OutputThatCannotBeWrittenEndsWith255) {
  // A reader that has gone away.
  int out[2];
  ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
  // Closed before the program starts, so that its first write already finds no reader.
  close(out[0]);
  PipedProgram program("count_up", {"/dev/null", out[1]});  // started with SIGPIPE at its default
  close(out[1]);
  const RunResult closed = program.finish();
  EXPECT_GE(closed.exit_code, 0) << "ended by signal " << closed.signal;
  EXPECT_EQ(closed.exit_code, 255);

  // A full disk.
  const RunResult full = run_with_files("count_up", "/dev/null", "/dev/full");
  EXPECT_FALSE(full.timed_out);
  EXPECT_EQ(full.exit_code, 255);
}

}  // namespace
