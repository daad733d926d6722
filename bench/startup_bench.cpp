// Start-up: a whole short run of every exercise through pipes, its answers
// on its standard input and its output to /dev/null, against /bin/true. Each
// iteration runs /bin/true and then the program, so that both meet the same
// state of the machine; the ratio of the two is the figure (target at most 1.1).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <string_view>

#include "tests/support/short_runs.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Runs path with input on its standard input and its output to /dev/null;
// how long from the spawn to its end.
Clock::duration run_once(const std::string& path, std::string_view input) {
  const Clock::time_point start = Clock::now();
  int in[2];
  if (pipe2(in, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  if (!input.empty() && write(in[1], input.data(), input.size()) < 0) {
    // The program ended before reading: its run is still measured.
  }
  close(in[1]);
  int status = 0;
  if (spawned == 0) waitpid(pid, &status, 0);
  return Clock::now() - start;
}

void Startup(benchmark::State& state, const ShortRun run) {
  const std::string path = std::string(PROGRAMS_DIR) + "/" + run.program;
  const std::string input = std::string(run.values) + "\n";  // and the final Enter
  Clock::duration program{}, true_run{};
  for (auto _ : state) {
    true_run += run_once("/bin/true", "");
    const Clock::duration once = run_once(path, input);
    program += once;
    state.SetIterationTime(std::chrono::duration<double>(once).count());
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["true_us"] =
      std::chrono::duration<double, std::micro>(true_run).count() / iterations;
  state.counters["vs_true"] =
      std::chrono::duration<double>(program) / std::chrono::duration<double>(true_run);
}

const bool registered = [] {
  for (const ShortRun& run : kShortRuns) {
    benchmark::RegisterBenchmark((std::string("Startup/") + run.program).c_str(), Startup, run)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
  }
  return true;
}();

}  // namespace
