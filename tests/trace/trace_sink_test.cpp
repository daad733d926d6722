// The trace's limits against a sink of the test's, on the in-memory host: the
// cut at the line limit and when the sink keeps no more, the refusal and the
// end written after the cut, the counts going on past it, the progress reports
// at their period.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "console/frame.h"
#include "console/stack_trace.h"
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
  void progress(bool) override { progress_calls.push_back(trace_calls()); }
  void refused(std::string_view routine, std::int32_t level, int free) override {
    refusal = std::string(routine) + " " + std::to_string(level) + " " + std::to_string(free);
  }
  void finish() override { finished = true; }

  std::vector<std::string> lines;
  std::vector<std::uint64_t> progress_calls;
  std::string refusal;
  bool finished = false;

 private:
  std::size_t room_;
  std::size_t kept_ = 0;
};

std::string kind(const std::string& line) { return line.substr(0, line.find('\t')); }

// fib(n) called from a main part of its own, which holds the output channel
// as fib_term does; the budget left to fib(n) is free_for_fib.
ProgramEnded traced_fib(RecordingSink& sink, Int16 n, std::uint16_t free_for_fib = 16378) {
  MemoryHost host;
  return run_program(host, [&] {
    start_trace(&sink);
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
  ASSERT_EQ(sink.progress_calls.size(), 110U / 4);
  for (std::size_t i = 0; i < sink.progress_calls.size(); ++i) {
    EXPECT_EQ(sink.progress_calls[i], 4 * (i + 1));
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

}  // namespace
