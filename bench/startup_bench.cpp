// Start-up: a whole run of a small exercise through pipes against /bin/true.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

extern char** environ;

namespace {

// Runs path with input on its standard input and its output to /dev/null.
void run_once(const std::string& path, const std::string& input) {
  int in[2];
  if (pipe(in) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_addclose(&actions, in[1]);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
  pid_t pid = 0;
  posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  if (!input.empty() && write(in[1], input.data(), input.size()) < 0) {
    // The program ended before reading: its run is still measured.
  }
  close(in[1]);
  int status = 0;
  waitpid(pid, &status, 0);
}

void StartupReadLimit(benchmark::State& state) {
  const std::string path = std::string(PROGRAMS_DIR) + "/read_limit";
  for (auto _ : state) run_once(path, "7\n\n");
}

void StartupTrue(benchmark::State& state) {
  for (auto _ : state) run_once("/bin/true", "");
}

}  // namespace

BENCHMARK(StartupTrue)->Unit(benchmark::kMicrosecond);
BENCHMARK(StartupReadLimit)->Unit(benchmark::kMicrosecond);
