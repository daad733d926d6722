// Output that cannot be written ends the program: a closed pipe, a full disk
// and a terminal that hangs up each end it with 255, without a hang or a busy loop.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <string>

#include "tests/support/process.h"

namespace {

// Runs count_up with its standard input from the file at input and its output
// to output_fd, which is closed here: its exit code, -1 when it had not ended
// within 10 seconds.
int exit_code_writing_to(int output_fd, const std::string& input) {
  PipedProgram program("count_up", {input.c_str(), output_fd});
  close(output_fd);
  return program.finish(10).exit_code;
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
  EXPECT_EQ(exit_code_writing_to(fds[1], input_), 255);
}

TEST_F(OutputEnd, FullDisk) {
  const int full = open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  EXPECT_EQ(exit_code_writing_to(full, input_), 255);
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
