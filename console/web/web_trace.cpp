// The trace sink of a traced program in the web page. The counts go to the
// page at least every million calls made checked and every 2^40 calls in all
// (the worker passes on as many as the page can show), a refused call at
// once, and, where the page asks for them (page_trace_recording), the events,
// as many as a timeline can step through, once at the end. An ordinary run
// keeps its counts only, so that it runs as fast as an untraced one: its
// events are kept by a second run on the same keys when a view asks for them.
// The events are kept in the page's form (console/trace/trace_record.h),
// which always keeps room for the last few. In step mode each event also goes
// to the page as its line as it happens, and the page may hold the program
// there until the next step is asked for. Once the events are recorded, a
// subtree that cannot be refused runs proven with only its counts kept,
// unless the page asks for every level checked.
#include "console/trace/stack_trace.h"
#include "console/trace/trace_record.h"
#include "console/trace/trace_sink.h"
#include "console/types.h"
#include "console/web/page_imports.h"

namespace {

constexpr std::size_t kRecordedLines = 200'000;  // a timeline's steps, as many as the page holds at ease

constexpr TraceSink::Limits trace_limits(bool events) {
  return {
    .lines = events ? kRecordedLines : 0,
    // A report at least every million calls counted one by one (the trace
    // makes sure of that), well within the page's update interval. A proven
    // subtree never spans a report: up to this many calls, fib(57) and less,
    // which its proven form runs through within that interval, so the
    // figures trail by less than it there too.
    .progress_calls = std::uint64_t{1} << 40,
  };
}
// Some 4 bytes an event of numbers, 60 with texts of arguments.
constexpr std::size_t kRecordBytes = std::size_t{12} << 20;
// The cut, a refusal and the end: the last events, for which room is kept.
constexpr std::size_t kLastEventsBytes = 32 << 10;

class WebTraceSink final : public TraceSink {
 public:
  explicit WebTraceSink(int recording)
      : TraceSink(trace_limits(recording != kPageTraceCounts), record_, page_trace_stepping() != 0),
        recording_(recording) {}

  // An event's line in step mode, to the step gate.
  bool write(std::string_view line) override {
    page_trace_step(line.data(), line.size());
    return true;
  }

  void progress(const TraceCounts& counts, bool urgent) override {
    page_trace_progress(counts.level, counts.deepest, static_cast<double>(counts.calls),
                        counts.free, counts.least_free, urgent);
  }

  void refused(std::string_view routine, std::int32_t level, int free) override {
    report(true);
    page_trace_refused(routine.data(), routine.size(), level, free);
  }

  void finish() override {
    report(true);
    if (recording_ != kPageTraceCounts) page_trace_record(record_.bytes(), record_.size());
  }

  // A run stopped from outside, run again for its events, ends at the line
  // limit: none would be kept after it but the end's, and its first run may
  // have gone on for any time. It ends as the break ends a run.
  void cut() override {
    if (recording_ != kPageTraceEventsToCut) return;
    trace_end(kBreakExit);
    page_end(kBreakExit, nullptr, 0);
  }

  bool checks_every_level() override { return page_trace_every_level() != 0; }

 private:
  const int recording_;
  std::uint8_t bytes_[kRecordBytes];
  TraceRecord record_{bytes_, kRecordBytes, kLastEventsBytes};
};

WebTraceSink sink{page_trace_recording()};

}  // namespace

TraceSink* process_trace_sink() { return &sink; }
