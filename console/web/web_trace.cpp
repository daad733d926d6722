// The trace sink of a traced program in the web page. The counts go to the
// page at least every million calls made checked and every 2^40 calls in all
// (the worker passes on as many as the page can show), a refused call at
// once, and the event lines, as many as a timeline can step through, once at
// the end. The lines wait in a buffer of their own that always keeps room for
// the last few. In step mode each line also goes to the page as it is
// written, and the page may hold the program there until the next step is
// asked for. Once the lines are written, a subtree that cannot be refused
// runs proven with only its counts kept, unless the page asks for every level
// checked.
#include <cstring>

#include "console/trace_sink.h"
#include "console/web/page_imports.h"

namespace {

constexpr TraceSink::Limits kLimits = {
    .lines = 200'000,  // a timeline's steps, as many as the page holds at ease
    // A report at least every million calls counted one by one (the trace
    // makes sure of that), some milliseconds, within the page's update
    // interval of 40 ms. A proven subtree never spans a report: up to this
    // many calls, fib(57) and less, some 30 ms in its proven form, so the
    // figures trail by less than that interval there too.
    .progress_calls = std::uint64_t{1} << 40,
};
constexpr std::size_t kBufferBytes = std::size_t{12} << 20;  // 60 bytes a line
// The cut, a refusal and the end: the last lines, for which room is kept.
constexpr std::size_t kLastLinesBytes = 8 << 10;

class WebTraceSink final : public TraceSink {
 public:
  WebTraceSink() : TraceSink(kLimits), stepping_(page_trace_stepping() != 0) {}

  // Once a line has found no room, only the last lines follow, into the room kept.
  bool write(std::string_view line) override {
    if (stepping_) page_trace_step(line.data(), line.size());
    if (size_ + line.size() > (full_ ? sizeof lines_ : kRoomForLines)) {
      full_ = true;
      return false;
    }
    std::memcpy(lines_ + size_, line.data(), line.size());
    size_ += line.size();
    return true;
  }

  void progress(const TraceCounts& counts, bool urgent) override {
    page_trace_progress(counts.level, counts.deepest, static_cast<double>(counts.calls),
                        counts.free, urgent);
  }

  void refused(std::string_view routine, std::int32_t level, int free) override {
    report(true);
    page_trace_refused(routine.data(), routine.size(), level, free);
  }

  void finish() override {
    report(true);
    page_trace_lines(lines_, size_);
  }

  bool checks_every_level() override { return page_trace_every_level() != 0; }

 private:
  static constexpr std::size_t kRoomForLines = kBufferBytes - kLastLinesBytes;

  char lines_[kBufferBytes];
  std::size_t size_ = 0;
  bool full_ = false;
  const bool stepping_;
};

WebTraceSink sink;

}  // namespace

TraceSink* process_trace_sink() { return &sink; }
