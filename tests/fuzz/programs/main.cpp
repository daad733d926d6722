// The whole-program fuzzer: runs the built programs in pseudo-terminals of
// random sizes with random keys, sequences, resizes, stops, breaks, signals
// and hang-ups, and checks how each run ends (see run_case.h).
//
//   program_fuzz [--seed N] [--cases N | --seconds S] [--program NAME] [--verbose]
//   program_fuzz --replay CASE_SEED [--cases N]
//
// Every case is made from its own seed, printed with a failure; --replay runs
// that case again (N times with --cases: its timing may vary from run to run).
// --verbose names each case before it runs. Exits 1 when any case failed.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "tests/fuzz/programs/rng.h"
#include "tests/fuzz/programs/run_case.h"
#include "tests/fuzz/programs/sanitizer_reports.h"
#include "tests/fuzz/programs/scenario.h"

namespace {

constexpr int kMostFailuresShown = 5;

struct Options {
  std::uint64_t seed = 1;
  long cases = 0;  // 0: 100, or 1 for a replay
  double seconds = 0;  // 0: run the number of cases
  bool replay = false;
  bool verbose = false;
  std::uint64_t replay_seed = 0;
  CaseOptions case_options;
};

[[noreturn]] void usage(const char* self) {
  std::fprintf(stderr,
               "usage: %s [--seed N] [--cases N | --seconds S] [--program NAME] [--verbose]\n"
               "       %s --replay CASE_SEED [--cases N]\n",
               self, self);
  std::exit(2);
}

Options parse(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    if (flag == "--verbose") {
      options.verbose = true;
      continue;
    }
    if (i + 1 == argc) usage(argv[0]);
    const char* value = argv[++i];
    if (flag == "--seed") {
      options.seed = std::strtoull(value, nullptr, 0);
    } else if (flag == "--cases") {
      options.cases = std::strtol(value, nullptr, 10);
    } else if (flag == "--seconds") {
      options.seconds = std::strtod(value, nullptr);
    } else if (flag == "--program") {
      options.case_options.program = value;
    } else if (flag == "--replay") {
      options.replay = true;
      options.replay_seed = std::strtoull(value, nullptr, 0);
    } else {
      usage(argv[0]);
    }
  }
  const std::string& program = options.case_options.program;
  const bool known = std::find(kPrograms.begin(), kPrograms.end(), program) != kPrograms.end();
  if (!program.empty() && !known) usage(argv[0]);
  if (options.cases == 0) options.cases = options.replay ? 1 : 100;
  return options;
}

void report_failure(const char* self, const Case& c, const Outcome& outcome,
                    const Options& options) {
  std::printf("FAILED: %s, case %#llx: %s\n", c.program.c_str(),
              static_cast<unsigned long long>(c.seed), outcome.failure.c_str());
  std::printf("  terminal %s\n  events:\n", describe(c.terminal).c_str());
  std::string log = outcome.log;
  for (std::size_t start = 0; start < log.size();) {
    const std::size_t end = log.find('\n', start);
    std::printf("    %s\n", log.substr(start, end - start).c_str());
    start = end == std::string::npos ? log.size() : end + 1;
  }
  std::printf("  screen at the end:\n%s", outcome.screen.c_str());
  std::printf("  its last output: %s\n",
              printable(outcome.last_output, outcome.last_output.size()).c_str());
  std::printf("  replay: %s --replay %#llx%s%s\n", self, static_cast<unsigned long long>(c.seed),
              options.case_options.program.empty() ? "" : " --program ",
              options.case_options.program.c_str());
}

// The screen's rows without the blank ones at its end.
std::string trimmed(std::string screen) {
  while (screen.ends_with("|\n")) screen.erase(screen.size() - 2);
  return screen;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = parse(argc, argv);
  SanitizerReports reports;
  const auto start = std::chrono::steady_clock::now();
  const auto elapsed = [&] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  std::map<int, long> exits;
  long cases = 0, failures = 0, quit_computing = 0;
  for (long index = 0;; ++index) {
    if (options.seconds > 0 ? elapsed() >= options.seconds : index >= options.cases) break;
    const std::uint64_t seed = options.replay
                                   ? options.replay_seed
                                   : case_seed(options.seed, static_cast<std::uint64_t>(index));
    const Case c = make_case(seed, options.case_options);
    if (options.verbose) {
      std::printf("case %#llx: %s, %s, %zu events\n", static_cast<unsigned long long>(seed),
                  c.program.c_str(), describe(c.terminal).c_str(), c.events.size());
      std::fflush(stdout);
    }
    Outcome outcome = run_case(c, reports);
    ++cases;
    ++exits[outcome.exit_code];
    if (outcome.quit_computing) ++quit_computing;
    if (outcome.failure.empty()) continue;
    if (++failures <= kMostFailuresShown) {
      outcome.screen = trimmed(outcome.screen);
      report_failure(argv[0], c, outcome, options);
    }
  }
  std::printf("program_fuzz: %ld cases %s %#llx in %.0f s, %ld failed; exit codes:", cases,
              options.replay ? "of case" : "from seed",
              static_cast<unsigned long long>(options.replay ? options.replay_seed : options.seed),
              elapsed(), failures);
  for (const auto& [code, count] : exits) std::printf(" %d: %ld", code, count);
  std::printf("; %ld quit while computing\n", quit_computing);
  return failures == 0 ? 0 : 1;
}
