/*
 * Starts a program with fork and exec, feeds and drains it through pipes from one thread, and
 * records how it ended. Input goes through a queue: send appends to it, write_queued writes what
 * the non-blocking pipe takes, and pump, one step of a poll loop, writes the rest while it
 * collects both outputs, so that neither side waits on the other. finish pumps until the outputs
 * close, reaps the child and sets pid to -1, which tells the destructor that there is nothing left
 * to kill. Separate helpers read /proc to tell whether a process sleeps waiting to write.
 */
#include "tests/support/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <thread>

std::string program_path(std::string_view name) {
  return std::string(PROGRAMS_DIR) + "/" + std::string(name);
}

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kTraceFd = 3;  // where a traced build writes its trace

Clock::time_point after(double seconds) {
  return Clock::now() +
         std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

// Cuts to whole milliseconds, so less than 1 ms left counts as 0 and pump takes the deadline as
// passed.
int milliseconds_until(Clock::time_point deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left <= 0 ? 0 : static_cast<int>(left);
}

// Close-on-exec keeps these ends out of the started program, while the copies that dup2 makes at 0
// to 2 stay open. A program that kept the write end of its own input would never read end of file.
void make_pipe(int fds[2]) {
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
}

// The -1 makes a repeated call do nothing, so finish and the destructor can both close the same
// members without hitting a number used again since.
void close_fd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// In the started program's process: its standard streams and limits, then
// the signals as a shell leaves them (a shell that starts the tests in the
// background may have left SIGINT ignored, and the tests ignore SIGPIPE),
// then the program.
[[noreturn]] void exec_program(const std::string& path, const ProgramStreams& streams,
                               int input_fd, int output_fd, int error_fd) {
  dup2(streams.input_path ? open(streams.input_path, O_RDONLY) : input_fd, 0);
  dup2(output_fd, 1);
  dup2(error_fd, 2);
  // Comes after the dup2 calls, which would open the descriptors again. For kClosedInput |
  // kClosedError the mask is 5, which closes 0 and 2.
  for (int fd = 0; fd < 3; ++fd) {
    if (streams.closed_fds & (1U << fd)) close(fd);
  }
  if (streams.stack_limit != 0) {
    const rlimit limit{streams.stack_limit, streams.stack_limit};
    if (setrlimit(RLIMIT_STACK, &limit) != 0) _exit(126);
  }
  if (streams.trace_fd < 0) {
    close(kTraceFd);  // a traced build writes its trace to whatever is there
  } else if (streams.trace_fd == kTraceFd) {
    // dup2 onto the same number changes nothing and would leave a close-on-exec flag set, so the
    // flag is cleared directly.
    fcntl(kTraceFd, F_SETFD, 0);
  } else {
    dup2(streams.trace_fd, kTraceFd);
  }
  signal(SIGINT, SIG_DFL);
  signal(SIGPIPE, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
  // Reached when exec fails. _exit skips the exit handlers and the unflushed stdio buffers that
  // fork copied from the test.
  _exit(127);
}

}  // namespace

PipedProgram::PipedProgram(std::string_view program, ProgramStreams streams) {
  int in[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1};
  if (!streams.input_path) make_pipe(in);
  if (streams.output_fd < 0) make_pipe(out);
  make_pipe(err);
  const std::string path = program_path(program);
  signal(SIGPIPE, SIG_IGN);  // a write to a program that has ended fails, not the test
  pid = fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    const int output_fd = streams.output_fd >= 0 ? streams.output_fd : out[1];
    exec_program(path, streams, in[0], output_fd, err[1]);
  }
  // While the test held a write end of the outputs, they would never report end of file and finish
  // would wait out its deadline.
  close_fd(in[0]);
  close_fd(out[1]);
  close_fd(err[1]);
  input_ = in[1];
  output_ = out[0];
  error_ = err[0];
  // A full pipe then gives EAGAIN to write_queued instead of blocking the test while the program
  // waits for its output to be read.
  if (input_ >= 0) fcntl(input_, F_SETFL, O_NONBLOCK);
}

PipedProgram::~PipedProgram() {
  if (pid > 0) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  close_fd(input_);
  close_fd(output_);
  close_fd(error_);
}

bool PipedProgram::send(std::string_view bytes) {
  if (input_ < 0 || close_when_written_) return false;
  queued_.append(bytes);
  write_queued();
  // After a failed write end_input has reset the queue, and 0 == 0 would pass for success, so
  // input_ is tested as well.
  return input_ >= 0 && written_ == queued_.size();
}

void PipedProgram::close_input() {
  close_when_written_ = true;
  write_queued();
}

void PipedProgram::write_queued() {
  while (input_ >= 0 && written_ < queued_.size()) {
    const ssize_t n = write(input_, queued_.data() + written_, queued_.size() - written_);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;  // full: wait for room
    if (n <= 0) {
      end_input();  // the program no longer reads it
      return;
    }
    written_ += static_cast<std::size_t>(n);
  }
  // With nothing queued the loop is skipped and close_input closes the pipe right here.
  if (close_when_written_ && written_ == queued_.size()) end_input();
}

void PipedProgram::end_input() {
  close_fd(input_);
  queued_.clear();
  written_ = 0;
}

bool PipedProgram::pump(Deadline deadline) {
  if (output_ < 0 && error_ < 0) return false;
  const int left = milliseconds_until(deadline);
  if (left <= 0) return false;
  // Room is asked for only while bytes are queued: a pipe with room is ready at once, and poll
  // would return without waiting.
  const int waiting_input = written_ < queued_.size() ? input_ : -1;  // poll skips -1
  pollfd fds[3] = {{output_, POLLIN, 0}, {error_, POLLIN, 0}, {waiting_input, POLLOUT, 0}};
  // A timeout or an interrupted poll is not an end; the next call checks the deadline itself.
  if (poll(fds, 3, left) <= 0) return true;
  for (int i = 0; i < 2; ++i) {
    // A hang-up can come without POLLIN. The read then gives 0, which closes the descriptor and
    // marks that stream as ended.
    if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
    int& fd = i == 0 ? output_ : error_;
    char buffer[65536];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) {
      close_fd(fd);
    } else {
      (i == 0 ? result_.output : result_.error).append(buffer, static_cast<std::size_t>(n));
    }
  }
  if (fds[2].revents & (POLLOUT | POLLERR | POLLHUP)) write_queued();
  return true;
}

bool PipedProgram::read_until(std::string_view text, double seconds) {
  const Deadline deadline = after(seconds);
  // Searches everything received since the start, so text that came earlier matches at once.
  while (result_.output.find(text) == std::string::npos) {
    // pump stays true while standard error alone is open, so the end of the output is tested
    // separately.
    if (output_ < 0 || !pump(deadline)) return false;
  }
  return true;
}

void PipedProgram::send_signal(int signal_number) {
  if (pid > 0) kill(pid, signal_number);
}

RunResult PipedProgram::finish(double seconds) {
  const Deadline deadline = after(seconds);
  while (pump(deadline)) {
  }
  // pump stops at the end of both outputs or at the deadline; a descriptor still open means it was
  // the deadline.
  if (output_ >= 0 || error_ >= 0) {
    result_.timed_out = true;
    kill(pid, SIGKILL);
  }
  end_input();
  close_fd(output_);
  close_fd(error_);
  // Both waits share one deadline: of 20 seconds with 15 spent on reading, 5 are left for the
  // exit.
  wait_for_exit(pid, milliseconds_until(deadline) / 1000.0, result_);
  pid = -1;
  return result_;
}

// The state letter of a process in /proc (R, S, T for stopped, ...).
char process_state(pid_t pid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
  std::FILE* file = std::fopen(path, "r");
  if (file == nullptr) return '?';
  char line[512] = {};
  const std::size_t size = std::fread(line, 1, sizeof line - 1, file);
  std::fclose(file);
  // The program's name stands in parentheses and may hold a ')' itself, so the last one counts: in
  // "7 (a) b) S 1" the state is S.
  const char* close_paren = std::strrchr(line, ')');
  return close_paren != nullptr && close_paren + 2 < line + size ? close_paren[2] : '?';
}

std::vector<pid_t> threads_of(pid_t pid) {
  std::vector<pid_t> threads;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
    threads.push_back(static_cast<pid_t>(std::stol(task.path().filename().string())));
  }
  return threads;
}

namespace {

// The system call a sleeping thread is in, and its first arguments, as
// /proc/THREAD/syscall tells them; false when it cannot be read.
bool syscall_of(pid_t thread, long& number, unsigned long (&arguments)[2]) {
  const std::string path = "/proc/" + std::to_string(thread) + "/syscall";
  std::FILE* file = std::fopen(path.c_str(), "r");
  if (file == nullptr) return false;
  // A thread that is not blocked reads as "running", which fails %ld and gives false.
  const bool read = std::fscanf(file, "%ld %lx %lx", &number, &arguments[0], &arguments[1]) == 3;
  std::fclose(file);
  return read;
}

bool is_poll(long number) {
#ifdef SYS_poll
  if (number == SYS_poll) return true;
#endif
  return number == SYS_ppoll;
}

// Whether the thread's poll waits for room on standard output alone.
bool polls_for_output_room(pid_t thread, unsigned long fds, unsigned long count) {
  if (count != 1) return false;
  const std::string path = "/proc/" + std::to_string(thread) + "/mem";
  const int mem = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (mem < 0) return false;
  // The address is one in the other process, so the pollfd is read from that process's memory file
  // at this offset.
  pollfd waited{};
  const bool read = pread(mem, &waited, sizeof waited, static_cast<off_t>(fds)) ==
                    static_cast<ssize_t>(sizeof waited);
  close(mem);
  return read && waited.fd == STDOUT_FILENO && (waited.events & POLLOUT) != 0;
}

}  // namespace

bool waits_in_write(pid_t pid) {
  // Any of its threads: the program may run on a thread of its own.
  for (const pid_t thread : threads_of(pid)) {
    if (process_state(thread) != 'S') continue;
    long number = -1;
    unsigned long arguments[2] = {};
    if (!syscall_of(thread, number, arguments)) continue;
    if (number == SYS_write) return true;
    if (is_poll(number) && polls_for_output_room(thread, arguments[0], arguments[1])) {
      return true;
    }
  }
  return false;
}

void wait_for_exit(pid_t pid, double seconds, RunResult& result) {
  const Clock::time_point deadline = after(seconds);
  int status = 0;
  for (;;) {
    const pid_t ended = waitpid(pid, &status, WNOHANG);
    if (ended == pid) break;
    if (ended < 0 && errno != EINTR) return;  // no child of this process: nothing to record
    // Checked after waitpid, so a program that has already ended is recorded as ended even when no
    // time is left.
    if (Clock::now() > deadline) {
      result.timed_out = true;
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
}

RunResult run_piped(std::string_view program, std::string_view input, double timeout_seconds) {
  return run_piped(program, input, ProgramStreams{}, timeout_seconds);
}

RunResult run_piped(std::string_view program, std::string_view input,
                    const ProgramStreams& streams, double timeout_seconds) {
  PipedProgram started(program, streams);
  started.send(input);
  // Only marks the close when bytes are still queued; finish writes them, then closes the input.
  started.close_input();
  return started.finish(timeout_seconds);
}

RunResult run_with_files(std::string_view program, const char* input_path,
                         const char* output_path, double timeout_seconds) {
  const int output_fd = output_path ? open(output_path, O_WRONLY | O_CLOEXEC) : -1;
  if (output_path && output_fd < 0) throw std::runtime_error(std::string("open ") + output_path);
  PipedProgram started(program, {input_path, output_fd});
  if (output_fd >= 0) close(output_fd);
  started.close_input();
  return started.finish(timeout_seconds);
}
