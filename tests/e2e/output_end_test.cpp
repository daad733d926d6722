// Output that cannot be written ends the program: a closed pipe, a full disk
// and a terminal that hangs up each end it with 255, without a hang or a busy loop.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/support/process.h"

namespace {

// The exit status of pid, killing it if it has not ended within seconds.
int wait_for_exit(pid_t pid, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Starts program with its standard input from the file at input and output to fd.
pid_t start(const char* program, const char* input, int output_fd) {
  const std::string path = program_path(program);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(open(input, O_RDONLY), 0);
    dup2(output_fd, 1);
    execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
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
  const pid_t pid = start("count_up", input_.c_str(), fds[1]);
  close(fds[1]);
  EXPECT_EQ(wait_for_exit(pid, 10), 255);
}

TEST_F(OutputEnd, FullDisk) {
  const int full = open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  const pid_t pid = start("count_up", input_.c_str(), full);
  close(full);
  EXPECT_EQ(wait_for_exit(pid, 10), 255);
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
  EXPECT_EQ(wait_for_exit(pid, 10), 255);
}

}  // namespace
