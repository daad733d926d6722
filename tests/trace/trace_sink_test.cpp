// The trace's limits against a sink of the test's, on the in-memory host: the
// cut at the line limit and when the sink keeps no more, the refusal and the
// end written after the cut, the counts going on past it, the progress reports
// at their period.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "console/frame.h"
#include "console/trace/stack_trace.h"
#include "programs/integer/fib.h"
#include "tests/support/memory_host.h"

namespace {

class RecordingSink final : public TraceSink {
 public:
  RecordingSink(Limits given, std::size_t room) : TraceSink(given), room_(room) {}

  bool write(std::string_view line) override {
    if (kept_ == room_ && line.substr(0, 4) == "call") return false;
    if (line.substr(0, 4) == "call") ++kept_;
    lines.emplace_back(line);
    return true;
  }
  void progress(const TraceCounts& counts, bool) override {
    if (finishing_) end_counts = counts;
    else progress_counts.push_back(counts);
  }
  void refused(std::string_view routine, std::int32_t level, int free) override {
    refusal = std::string(routine) + " " + std::to_string(level) + " " + std::to_string(free);
  }
  void finish() override {
    finished = true;
    finishing_ = true;
    report(true);
    finishing_ = false;
  }
  bool checks_every_level() override { return every_level; }

  std::vector<std::string> lines;
  std::vector<TraceCounts> progress_counts;
  TraceCounts end_counts{};
  std::string refusal;
  bool finished = false;
  bool every_level = false;

 private:
  bool finishing_ = false;
  std::size_t room_;
  std::size_t kept_ = 0;
};

std::string kind(const std::string& line) { return line.substr(0, line.find('\t')); }

// The frame's budget; fib shows no reals.
const TraceSources kSources = {.free_stack = &run_state.free_stack,
                               .real_text = [](std::uint64_t) { return ShortText(); }};

// fib(n) called from a main part of its own, which holds the output channel
// as fib_term does; the budget left to fib(n) is free_for_fib.
ProgramEnded traced_fib(RecordingSink& sink, Int16 n, std::uint16_t free_for_fib = 16378) {
  MemoryHost host;
  return run_program(host, [&] {
    start_trace(&sink, kSources);
    const StackFrame main_frame(kFrameLink, 0, {0x0000, 0x0010});
    const StackHold output_ref(static_cast<std::uint16_t>(run_state.free_stack - free_for_fib));
    fib(n);
  });
}

TEST(TraceSink, TheLineLimitCutsTheLinesNotTheCounts) {
  RecordingSink sink({.lines = 10, .progress_calls = 4}, 1000);
  traced_fib(sink, 10);
  ASSERT_EQ(sink.lines.size(), 12U);  // ten lines, the cut, the end
  EXPECT_EQ(sink.lines[10].substr(0, 4), "cut\t");
  EXPECT_EQ(sink.lines[11], "end\t0\t110\t9\n");  // fib(10) makes 109 calls, main one
  // A report at every fourth call, also while the lines were written.
  ASSERT_EQ(sink.progress_counts.size(), 110U / 4);
  for (std::size_t i = 0; i < sink.progress_counts.size(); ++i) {
    EXPECT_EQ(sink.progress_counts[i].calls, 4 * (i + 1));
  }
  EXPECT_TRUE(sink.finished);
}

TEST(TraceSink, ASinkWithoutRoomCutsAndStillTakesTheRefusalAndTheEnd) {
  RecordingSink sink({.lines = 1000, .progress_calls = 1U << 20}, 2);
  // 540 bytes for fib(5): fib(5) and fib(3) take 8 each, and fib(1) finds
  // 518 after its call bytes, not more than its locals and the reserve.
  const ProgramEnded ended = traced_fib(sink, 5, 540);
  EXPECT_EQ(ended.code, 202);
  std::vector<std::string> kinds;
  for (const std::string& line : sink.lines) kinds.push_back(kind(line));
  EXPECT_EQ(kinds, (std::vector<std::string>{"call", "hold", "call", "cut", "refuse", "end"}));
  EXPECT_EQ(sink.lines[4], "refuse\t3\tfib\t\t6\t2\t518\n");  // past the cut: no arguments
  EXPECT_EQ(sink.refusal, "fib 3 518");
}

// The host's report: the counts as they stand, the frame's free budget among
// them, and nothing once the trace has ended.
TEST(TraceSink, AReportCarriesTheCountsUntilTheEnd) {
  RecordingSink sink({.lines = 1000, .progress_calls = 1U << 20}, 1000);
  MemoryHost host;
  run_program(host, [&] {
    start_trace(&sink, kSources);
    const StackFrame main_frame(kFrameLink, kInt16Local, {0x0000, 0x0010});
    sink.report(true);
    {
      const StackFrame inner(kFrameLink, kInt16Local, {0x0000, 0x0020});
      const StackHold held(kInt16Local);
    }
    sink.report(true);  // back at level 0: the least free is the inner level's, with its hold
  });
  sink.report(true);
  ASSERT_EQ(sink.progress_counts.size(), 2U);
  const TraceCounts& counts = sink.progress_counts[0];
  EXPECT_EQ(counts.calls, 1U);
  EXPECT_EQ(counts.level, 0);
  EXPECT_EQ(counts.deepest, 0);
  EXPECT_EQ(counts.free, kStackBytes - kFrameLink - kInt16Local);
  EXPECT_EQ(counts.least_free, counts.free);
  const TraceCounts& after = sink.progress_counts[1];
  EXPECT_EQ(after.level, 0);
  EXPECT_EQ(after.deepest, 1);
  EXPECT_EQ(after.free, counts.free);
  EXPECT_EQ(after.least_free, counts.free - kFrameLink - 2 * kInt16Local);
}

// Once the lines are written, fib's subtrees that cannot be refused run
// proven with only their counts kept: the lines, the calls, the deepest level,
// the free bytes at the end and the refused call are those of a run with
// every level checked, and each report is made at the same call with the same
// counts. The runs:
// whole ones, and ones refused early, late or after most of a tree.
TEST(TraceSink, ProvenSubtreesCountAsEveryLevelChecked) {
  struct Case {
    Int16 n;
    std::uint16_t free_for_fib;
  };
  constexpr Case kCases[] = {{1, 16378}, {2, 16378}, {3, 16378}, {25, 16378}, {30, 16378},
                             {30, 720},  {22, 560},  {3940, 16378}, {3930, 16378}};
  constexpr TraceSink::Limits kLimits = {.lines = 300, .progress_calls = 1U << 12};
  for (const Case& c : kCases) {
    SCOPED_TRACE("fib(" + std::to_string(c.n) + ") with " + std::to_string(c.free_for_fib));
    RecordingSink checked(kLimits, 1000);
    checked.every_level = true;
    RecordingSink proven(kLimits, 1000);
    const ProgramEnded checked_end = traced_fib(checked, c.n, c.free_for_fib);
    const ProgramEnded proven_end = traced_fib(proven, c.n, c.free_for_fib);
    EXPECT_EQ(proven_end.code, checked_end.code);
    EXPECT_EQ(proven.lines, checked.lines);
    EXPECT_EQ(proven.refusal, checked.refusal);
    EXPECT_EQ(proven.end_counts.calls, checked.end_counts.calls);
    EXPECT_EQ(proven.end_counts.deepest, checked.end_counts.deepest);
    EXPECT_EQ(proven.end_counts.free, checked.end_counts.free);
    EXPECT_EQ(proven.end_counts.least_free, checked.end_counts.least_free);
    // Each report at the same call, with the same counts.
    ASSERT_EQ(proven.progress_counts.size(), checked.progress_counts.size());
    for (std::size_t i = 0; i < proven.progress_counts.size(); ++i) {
      const TraceCounts& made = proven.progress_counts[i];
      const TraceCounts& wanted = checked.progress_counts[i];
      EXPECT_EQ(made.calls, wanted.calls);
      EXPECT_EQ(made.calls % kLimits.progress_calls, 0U);
      EXPECT_EQ(made.level, wanted.level);
      EXPECT_EQ(made.deepest, wanted.deepest);
      EXPECT_EQ(made.free, wanted.free);
      EXPECT_EQ(made.least_free, wanted.least_free);
    }
  }
}

}  // namespace
