// Output in few writes: count_up 2643 through pipes against a program that
// writes the same bytes in one write (with the write calls of each run), and
// the cost of one flush on a terminal of 25 by 80 against one of 100 by 250
// (its window 100 by 80): the terminal's update alone, timed around each
// call, and with the window's own work, whose scroll moves every row.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "console/frame.h"
#include "console/terminal/terminal_screen.h"
#include "console/window.h"
#include "bench/seconds.h"
#include "tests/support/memory_host.h"

extern char** environ;

namespace {

const std::string kCountUpInput = "2643\n\n";

std::string program(const char* name) { return std::string(PROGRAMS_DIR) + "/" + name; }
std::string reference() { return std::string(REFERENCE_DIR) + "/one_write"; }

// Runs path with input on a pipe and its output read from a pipe to the end.
void run_through_pipes(const std::string& path) {
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  for (const int fd : {in[0], in[1], out[0], out[1]}) posix_spawn_file_actions_addclose(&actions, fd);
  char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
  pid_t pid = 0;
  posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  close(out[1]);
  if (write(in[1], kCountUpInput.data(), kCountUpInput.size()) < 0) {
    // The program ended before reading: its run is still measured.
  }
  close(in[1]);
  char bytes[65536];
  while (read(out[0], bytes, sizeof bytes) > 0) {
  }
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
}

// The write calls to standard output of one run, counted by tracing it; -1
// when tracing is not allowed here.
int write_calls(const std::string& path) {
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    for (const int fd : {in[0], in[1], out[0], out[1]}) close(fd);
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(127);
    raise(SIGSTOP);
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
    execve(path.c_str(), argv, environ);
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  if (write(in[1], kCountUpInput.data(), kCountUpInput.size()) < 0) return -1;
  close(in[1]);
  fcntl(out[0], F_SETFL, O_NONBLOCK);  // read between the traced stops, never waiting
  int status = 0, calls = 0;
  waitpid(pid, &status, 0);
  if (!WIFSTOPPED(status)) return -1;
  ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
  char bytes[65536];
  for (;;) {
    if (ptrace(PTRACE_SYSCALL, pid, nullptr, nullptr) != 0) break;
    if (waitpid(pid, &status, 0) < 0 || WIFEXITED(status) || WIFSIGNALED(status)) break;
    while (read(out[0], bytes, sizeof bytes) > 0) {
    }
    if (!WIFSTOPPED(status) || WSTOPSIG(status) != (SIGTRAP | 0x80)) continue;
    __ptrace_syscall_info info{};
    ptrace(PTRACE_GET_SYSCALL_INFO, pid, sizeof info, &info);
    if (info.op == PTRACE_SYSCALL_INFO_ENTRY && info.entry.nr == SYS_write && info.entry.args[0] == 1) {
      ++calls;
    }
  }
  close(out[0]);
  return calls;
}

// Both runs in each iteration, so that they meet the same machine state.
void CountUpThroughPipes(benchmark::State& state) {
  const std::string count_up = program("count_up");
  const std::string one_write = reference();
  double program_seconds = 0, reference_seconds = 0;
  for (auto _ : state) {
    program_seconds += seconds([&] { run_through_pipes(count_up); });
    reference_seconds += seconds([&] { run_through_pipes(one_write); });
  }
  const auto runs = static_cast<double>(state.iterations());
  state.counters["count_up_ms"] = program_seconds * 1e3 / runs;
  state.counters["one_write_ms"] = reference_seconds * 1e3 / runs;
  state.counters["ratio"] = program_seconds / reference_seconds;
  state.counters["count_up_writes"] = write_calls(count_up);
  state.counters["one_write_writes"] = write_calls(one_write);
}

struct FlushSeconds {
  double screen;  // bringing the terminal up to date
  double whole;   // with the window's own work: the characters put, the scrolls
};

// Flushes as count_up makes them: a number and its blank put through the
// window, then the terminal brought up to date; a line end every 16 numbers
// scrolls the window. The bytes are taken away (as a write would) when the
// buffer runs short.
FlushSeconds flush_seconds(int terminal_rows, int terminal_columns, int flushes) {
  static TerminalScreen screen;
  static char bytes[2 * kScreenUpdateMaxBytes];
  MemoryHost host;
  host.size = {static_cast<std::uint8_t>(terminal_columns >= 80 ? 80 : 40),
               static_cast<std::uint8_t>(terminal_rows)};
  start_program(host);
  clear_screen();
  for (int y = 0; y < terminal_rows; ++y) put_char(kLineFeed);  // the cursor at the bottom
  screen_start(screen, host.size, terminal_rows, terminal_columns, true);
  ByteSink sink{bytes, sizeof bytes, 0};
  screen_update(screen, window, false, sink);
  FlushSeconds spent{0, 0};
  spent.whole = seconds([&] {
    for (int n = 0; n < flushes; ++n) {
      for (const char ch : {'1', '2', '3', '4', ' '}) put_char(static_cast<std::uint8_t>(ch));
      if (n % 16 == 15) {
        put_char(kCarriageReturn);
        put_char(kLineFeed);
      }
      if (sink.capacity - sink.size < kScreenUpdateMaxBytes) sink.size = 0;
      spent.screen += seconds([&] { screen_update(screen, window, false, sink); });
    }
  });
  benchmark::DoNotOptimize(sink.size);
  return spent;
}

void TerminalFlush(benchmark::State& state) {
  constexpr int kFlushes = 4096;
  FlushSeconds small{0, 0}, large{0, 0};
  for (auto _ : state) {
    const FlushSeconds s = flush_seconds(25, 80, kFlushes);
    const FlushSeconds l = flush_seconds(100, 250, kFlushes);
    small.screen += s.screen;
    small.whole += s.whole;
    large.screen += l.screen;
    large.whole += l.whole;
  }
  const double flushes = kFlushes * static_cast<double>(state.iterations());
  state.counters["ns_25x80"] = small.screen * 1e9 / flushes;
  state.counters["ns_100x250"] = large.screen * 1e9 / flushes;
  state.counters["ratio"] = large.screen / small.screen;
  state.counters["whole_ns_25x80"] = small.whole * 1e9 / flushes;
  state.counters["whole_ns_100x250"] = large.whole * 1e9 / flushes;
  state.counters["whole_ratio"] = large.whole / small.whole;
}

}  // namespace

BENCHMARK(CountUpThroughPipes)->Unit(benchmark::kMillisecond);
BENCHMARK(TerminalFlush)->Unit(benchmark::kMillisecond);
