// The stack trace of a traced build, read back from the real programs: the
// calls, their arguments, results and bytes exactly as the depth rule gives
// them, the accounting balanced in every run, and the program's own bytes
// untouched by the trace.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "console/frame.h"
#include "tests/support/process.h"
#include "tests/support/transcript.h"

namespace {

using Event = std::vector<std::string>;  // the fields of one line, its kind first

struct TracedRun {
  RunResult run;
  std::vector<Event> events;
};

std::vector<Event> parse_trace(const std::string& text) {
  std::vector<Event> events;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    Event fields;
    std::size_t start = 0;
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1) {
      fields.push_back(line.substr(start, tab - start));
    }
    fields.push_back(line.substr(start));
    events.push_back(fields);
  }
  return events;
}

std::string read_all(int fd) {
  std::string text;
  lseek(fd, 0, SEEK_SET);
  char block[1 << 16];
  for (ssize_t n; (n = read(fd, block, sizeof block)) > 0;) {
    text.append(block, static_cast<std::size_t>(n));
  }
  return text;
}

// Runs program with typed as its input and its trace on a file of the test's.
TracedRun run_traced(std::string_view program, std::string_view typed) {
  char path[] = "/tmp/stack-trace-XXXXXX";
  const int fd = mkostemp(path, O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("mkostemp");
  unlink(path);
  TracedRun traced;
  {
    ProgramStreams streams;
    streams.trace_fd = fd;
    PipedProgram started(program, streams);
    started.send(typed);
    started.close_input();
    traced.run = started.finish();
  }
  traced.events = parse_trace(read_all(fd));
  close(fd);
  return traced;
}

std::vector<Event> of_kind(const std::vector<Event>& events, std::string_view kind) {
  std::vector<Event> found;
  for (const Event& e : events) {
    if (e[0] == kind) found.push_back(e);
  }
  return found;
}

// Each call's "routine(args) = result", in the order the calls were made.
std::vector<std::string> calls_with_results(const std::vector<Event>& events) {
  std::vector<std::string> calls;
  std::vector<std::size_t> open;
  for (const Event& e : events) {
    if (e[0] == "call") {
      open.push_back(calls.size());
      calls.push_back(e[2] + "(" + e[3] + ")");
    } else if (e[0] == "return" && !open.empty()) {
      if (!e[2].empty()) calls[open.back()] += " = " + e[2];
      open.pop_back();
    }
  }
  return calls;
}

// The trace's accounting against itself: each level one more than its
// caller's, each entry taking its call bytes and locals from what its caller
// left, each return and release giving back exactly what was taken.
void expect_balanced(const std::vector<Event>& events) {
  struct Open {
    int level;
    int free_before;
  };
  std::vector<Open> open;
  int free = kStackBytes;
  for (const Event& e : events) {
    const std::string& kind = e[0];
    if (kind == "call") {
      ASSERT_EQ(std::stoi(e[1]), static_cast<int>(open.size()));
      ASSERT_EQ(std::stoi(e[6]), free - std::stoi(e[4]) - std::stoi(e[5])) << e[2];
      open.push_back({std::stoi(e[1]), free});
      free = std::stoi(e[6]);
    } else if (kind == "return") {
      ASSERT_FALSE(open.empty());
      ASSERT_EQ(std::stoi(e[1]), open.back().level);
      ASSERT_EQ(std::stoi(e[3]), open.back().free_before);
      free = open.back().free_before;
      open.pop_back();
    } else if (kind == "hold") {
      free -= std::stoi(e[2]);
      ASSERT_EQ(std::stoi(e[3]), free);
    } else if (kind == "release") {
      free += std::stoi(e[2]);
      ASSERT_EQ(std::stoi(e[3]), free);
    } else if (kind == "refuse") {
      ASSERT_EQ(std::stoi(e[1]), static_cast<int>(open.size()));
      ASSERT_EQ(std::stoi(e[6]), free - std::stoi(e[4]));
      ASSERT_LE(std::stoi(e[6]), std::stoi(e[5]) + kStackReserve);
    }
  }
}

TEST(StackTrace, FibOfSixIsFifteenCallsInTheirOrder) {
  const TracedRun traced = run_traced("fib_term", "6\n\n");
  EXPECT_EQ(traced.run.exit_code, 0);
  std::vector<std::string> calls = calls_with_results(traced.events);
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.front(), "main()");
  calls.erase(calls.begin());
  // fib(n - 2) is called before fib(n - 1).
  const std::vector<std::string> expected = {
      "fib(6) = 8", "fib(4) = 3", "fib(2) = 1", "fib(3) = 2", "fib(1) = 1",
      "fib(2) = 1", "fib(5) = 5", "fib(3) = 2", "fib(1) = 1", "fib(2) = 1",
      "fib(4) = 3", "fib(2) = 1", "fib(3) = 2", "fib(1) = 1", "fib(2) = 1"};
  EXPECT_EQ(calls, expected);
  // The main part's frame link, the write statement's output channel, then
  // the argument, the links and the result slot of fib(6).
  EXPECT_EQ(of_kind(traced.events, "call")[1],
            (Event{"call", "1", "fib", "6", "6", "2", std::to_string(16384 - 2 - 4 - 6 - 2)}));
  EXPECT_EQ(traced.events.back(), (Event{"end", "0", "16", "5"}));
}

// The output lines say how much of the transcript had been written at each
// point of the run: a screen can be rebuilt at any event from them.
TEST(StackTrace, OutputLinesTellWhereTheTranscriptStood) {
  const TracedRun traced = run_traced("count_up", "3\n\n");
  const std::string& transcript = traced.run.output;
  std::size_t before = 0;
  std::vector<std::string> shown_at_calls;  // the transcript as each count_from was entered
  for (const Event& e : traced.events) {
    if (e[0] == "output") {
      const auto bytes = std::stoul(e[1]);
      EXPECT_GT(bytes, before);
      before = bytes;
    } else if (e[0] == "call" && e[2] == "count_from") {
      shown_at_calls.push_back(transcript.substr(0, before));
    }
  }
  EXPECT_EQ(before, transcript.size());
  const std::string prompt = "...do kojeg broja: 3\r\n";
  EXPECT_EQ(shown_at_calls, (std::vector<std::string>{prompt, prompt + "1 ", prompt + "1 2 ",
                                                     prompt + "1 2 3 "}));
}

TEST(StackTrace, CountUpIsRefusedAtTheLevelTheDepthRuleGives) {
  const TracedRun traced = run_traced("count_up", "3000\n\n");
  EXPECT_EQ(traced.run.exit_code, 202);
  // Level k is refused when F - k * C <= 516: F = 16382 after the main
  // part's frame link, C = 6 for the argument and the links.
  constexpr int kFirstFree = kStackBytes - kFrameLink;
  constexpr int kCost = kInt16Arg + kNearCall;
  constexpr int kDeepest = (kFirstFree - kStackReserve - 1) / kCost;
  static_assert(kDeepest == 2644);
  const std::vector<Event> refused = of_kind(traced.events, "refuse");
  ASSERT_EQ(refused.size(), 1U);
  EXPECT_EQ(refused[0], (Event{"refuse", std::to_string(kDeepest + 1), "count_from",
                               std::to_string(kDeepest + 1), std::to_string(kCost), "0",
                               std::to_string(kFirstFree - (kDeepest + 1) * kCost)}));
  EXPECT_EQ(refused[0][6], "512");
  EXPECT_EQ(traced.events.back(), (Event{"end", "202", std::to_string(kDeepest + 2),
                                         std::to_string(kDeepest)}));
  expect_balanced(traced.events);
}

TEST(StackTrace, TextsAndRealsAreShownEscapedAndInTheirTextForm) {
  const TracedRun stripped = run_traced("vowel_strip", "a\\b'\n\n");
  const std::vector<Event> calls = of_kind(stripped.events, "call");
  ASSERT_GE(calls.size(), 3U);
  EXPECT_EQ(calls[1][3], "'a\\x5Cb\\x27'");
  EXPECT_EQ(calls[2][3], "'a\\x5Cb\\x27', 4");
  EXPECT_EQ(calls_with_results(stripped.events)[1], "has_vowel('a\\x5Cb\\x27') = true");

  const TracedRun root = run_traced("nested_root", "2\n\n");
  EXPECT_EQ(calls_with_results(root.events)[1], "nested_sqrt(2) = 2.449490");
}

TEST(StackTrace, ALongRunIsCutWhileItsCountsGoOn) {
  const TracedRun traced = run_traced("fib_term", "27\n\n");
  ASSERT_EQ(traced.run.exit_code, 0);
  EXPECT_EQ(of_kind(traced.events, "cut").size(), 1U);
  EXPECT_EQ(traced.events.size(), 1'000'000U + 2);  // the cut and the end lines
  // 2 * F(27) - 1 calls of fib, and the main part.
  EXPECT_EQ(traced.events.back(), (Event{"end", "0", std::to_string(2 * 196418 - 1 + 1), "26"}));
}

struct Typed {
  const char* program;
  const char* typed;
};

// Every program, with inputs that end in each way: a result, a refused level,
// a division fault, a bad number.
constexpr Typed kRuns[] = {
    {"nested_root", "10\n\n"},     {"nested_root", "1321\n\n"},
    {"inverse_squares", "10\n\n"}, {"inverse_squares", "256\n\n"},
    {"base_convert", "120\n2\n255\n10\n16\n\n"}, {"base_convert", "12\n10\n1\n\n"},
    {"vowel_strip", "xyz\nHELLO WORLD\n\n"}, {"vowel_strip", "aaaaaaaaaaaaaaaaaaaa\n\n"},
    {"vowel_paint", "Hello\n\n"},  {"count_up", "5\n\n"},
    {"count_down", "12\n\n"},      {"count_down", "1984\n\n"},
    {"binary_digits", "6\n\n"},    {"read_limit", "7\n\n"},
    {"fib_list", "7\n\n"},         {"fib_sum", "7\n\n"},
    {"fib_term", "abc\n\n"},       {"power", "2\n15\n\n"},
    {"power", "2\n0\n\n"},         {"gcd", "12\n-18\n\n"},
    {"gcd", "-32768\n-1\n\n"},     {"threes_sum", "444\n\n"},
};

TEST(StackTrace, ChangesNoByteTheProgramWritesAndBalancesItsAccounts) {
  for (const Typed& r : kRuns) {
    SCOPED_TRACE(std::string(r.program) + " typed \"" + visible(r.typed) + "\"");
    const RunResult untraced = run_piped(r.program, r.typed);
    const TracedRun traced = run_traced(r.program, r.typed);
    expect_same_transcript(traced.run.output, untraced.output);
    EXPECT_EQ(traced.run.exit_code, untraced.exit_code);
    ASSERT_FALSE(traced.events.empty());
    EXPECT_EQ(traced.events.back()[0], "end");
    EXPECT_EQ(traced.events.back()[1], std::to_string(untraced.exit_code));
    expect_balanced(traced.events);
  }
}

}  // namespace
