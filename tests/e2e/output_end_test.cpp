// Output that cannot be written ends the program: a closed pipe, a full disk
// and a terminal that hangs up each end it with 255 and a note that names the
// cause, without a hang or a busy loop. Output that is only slow to be read
// is written in full.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "tests/support/process.h"
#include "tests/support/transcript.h"

namespace {

// Runs count_up with its standard input from the file at input and its output
// to output_fd, which is closed here, for at most 10 seconds.
RunResult run_writing_to(int output_fd, const std::string& input) {
  PipedProgram program("count_up", {input.c_str(), output_fd});
  close(output_fd);
  return program.finish(10);
}

// It ends with 255 and one line on standard error that names the cause.
void expect_failed_output(const RunResult& run, int cause) {
  EXPECT_EQ(run.exit_code, 255);
  EXPECT_EQ(run.error, std::string("output could not be written: ") + std::strerror(cause) + "\n");
}

class OutputEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/output_end_XXXXXX";
    const int fd = mkstemp(name);
    input_ = name;
    const char lines[] = "2000\n\n";
    ASSERT_EQ(write(fd, lines, sizeof lines - 1), static_cast<ssize_t>(sizeof lines - 1));
    close(fd);
  }
  void TearDown() override { unlink(input_.c_str()); }
  std::string input_;
};

TEST_F(OutputEnd, ClosedPipe) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[0]);
  expect_failed_output(run_writing_to(fds[1], input_), EPIPE);
}

TEST_F(OutputEnd, FullDisk) {
  const int full = open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  expect_failed_output(run_writing_to(full, input_), ENOSPC);
}

// A non-blocking output that is full for the moment: the program waits for
// the reader, who reads a little whenever it has stopped, and gets every byte.
TEST_F(OutputEnd, SlowNonBlockingReader) {
  constexpr int kPipeBytes = 4096;  // the smallest pipe, so that it fills often
  constexpr std::size_t kReadBytes = 512;
  int fds[2];
  ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
  ASSERT_EQ(fcntl(fds[1], F_SETPIPE_SZ, kPipeBytes), kPipeBytes);
  ASSERT_EQ(fcntl(fds[1], F_SETFL, O_NONBLOCK), 0);
  PipedProgram program("count_up", {input_.c_str(), fds[1]});
  close(fds[1]);
  std::string received;
  for (;;) {
    while (process_state(program.pid) == 'R') {
      pollfd none{-1, 0, 0};
      poll(&none, 0, 1);
    }
    char bytes[kReadBytes];
    const ssize_t n = read(fds[0], bytes, sizeof bytes);
    if (n <= 0) break;
    received.append(bytes, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  const RunResult run = program.finish(10);
  EXPECT_EQ(run.exit_code, 0) << run.error;
  expect_same_transcript(received, run_with_files("count_up", input_.c_str()).output);
}

TEST(OutputEndTerminal, HangUpWhileWaitingForInput) {
  int master = -1;
  const std::string path = program_path("read_limit");
  const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // Wait for the prompt, so that the program is reading its keys.
  std::string shown;
  while (shown.find("broja:") == std::string::npos) {
    pollfd fd{master, POLLIN, 0};
    ASSERT_GT(poll(&fd, 1, 10000), 0) << "no prompt";
    char bytes[256];
    const ssize_t n = read(master, bytes, sizeof bytes);
    ASSERT_GT(n, 0);
    shown.append(bytes, static_cast<std::size_t>(n));
  }
  close(master);
  RunResult ended;
  wait_for_exit(pid, 10, ended);
  EXPECT_EQ(ended.exit_code, 255);
}

}  // namespace
