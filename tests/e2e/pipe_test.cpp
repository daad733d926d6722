// The host's transcript mode and piped input: the bytes a program writes to a
// pipe, how the bytes of its input become keys, how it ends when its input
// ends, on signals and when its output cannot be written.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>

#include "tests/support/process.h"

namespace {

const std::string kCountPrompt = "...do kojeg broja: ";

std::string numbers_up_to(int n) {
  std::string text;
  for (int k = 1; k <= n; ++k) text += std::to_string(k) + " ";
  return text;
}

struct TranscriptCase {
  const char* name;
  const char* program;
  std::string input;
  std::string output;
  int exit_code;
};

TEST(Pipe, TranscriptsAndExitCodes) {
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
  for (const char* input_path : {static_cast<const char*>(nullptr), "/dev/null"}) {
    const RunResult run = input_path ? run_with_files("read_limit", input_path)
                                     : run_piped("read_limit", "");
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.output, "do kojeg broja: ");
    EXPECT_EQ(run.exit_code, 255);
    ASSERT_FALSE(run.error.empty());
    EXPECT_EQ(run.error.find('\n'), run.error.size() - 1) << "one line: " << run.error;
  }
}

// A program whose standard input stays open: it waits for keys while the test
// looks at its output and signals it.
struct WaitingProgram {
  pid_t pid = -1;
  int input = -1;
  int output = -1;
  std::string received;

  explicit WaitingProgram(const char* program) {
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
    const std::string path = program_path(program);
    pid = fork();
    if (pid == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    input = in[1];
    output = out[0];
  }

  ~WaitingProgram() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    if (input >= 0) close(input);
    if (output >= 0) close(output);
  }

  void type(std::string_view bytes) const {
    ASSERT_EQ(write(input, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  // Reads output until it ends with text; false after 10 seconds.
  bool wait_for_output(std::string_view text) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!received.ends_with(text)) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      pollfd fd{output, POLLIN, 0};
      if (left.count() <= 0 || poll(&fd, 1, static_cast<int>(left.count())) <= 0) return false;
      char bytes[4096];
      const ssize_t n = read(output, bytes, sizeof bytes);
      if (n <= 0) return false;
      received.append(bytes, static_cast<std::size_t>(n));
    }
    return true;
  }

  // Reads the rest of the output and the exit code (-1 when killed by a signal).
  int finish() {
    char bytes[4096];
    ssize_t n;
    while ((n = read(output, bytes, sizeof bytes)) > 0) received.append(bytes, static_cast<std::size_t>(n));
    int status = 0;
    waitpid(pid, &status, 0);
    pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

TEST(Pipe, BreakWhileWaiting) {
  WaitingProgram program("count_up");
  program.type("5\n");
  ASSERT_TRUE(program.wait_for_output("1 2 3 4 5 ")) << program.received;
  kill(program.pid, SIGINT);
  EXPECT_EQ(program.finish(), 255);
  EXPECT_EQ(program.received, kCountPrompt + "5\r\n1 2 3 4 5 ^C\r\n");
}

TEST(Pipe, SystemBreakWhileWaiting) {
  for (const int signal_number : {SIGTERM, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(signal_number);
    WaitingProgram program("count_up");
    program.type("7");
    ASSERT_TRUE(program.wait_for_output("7"));
    kill(program.pid, signal_number);
    EXPECT_EQ(program.finish(), 255);
    EXPECT_EQ(program.received, kCountPrompt + "7");
  }
}

TEST(Pipe, OutputThatCannotBeWrittenEndsWith255) {
  // A reader that has gone away.
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  close(out[0]);
  const pid_t pid = fork();
  if (pid == 0) {
    const int null_input = open("/dev/null", O_RDONLY);
    dup2(null_input, 0);
    dup2(out[1], 1);
    const std::string path = program_path("count_up");
    signal(SIGPIPE, SIG_DFL);
    execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 255);

  // A full disk.
  const RunResult full = run_with_files("count_up", "/dev/null", "/dev/full");
  EXPECT_FALSE(full.timed_out);
  EXPECT_EQ(full.exit_code, 255);
}

}  // namespace
