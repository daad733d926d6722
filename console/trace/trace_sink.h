// Where a traced build's stack trace goes (the STACK_TRACE build option): the
// host's side of the trace that console/trace/stack_trace.h keeps. A sink takes the
// event lines, the counts as the run goes, a refused call and the end; it
// knows nothing of the run-time but what it is given here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#ifdef STACK_TRACE

class TraceValue;   // console/trace/stack_trace.h
class TraceRecord;  // console/trace/trace_record.h

// The kinds of event, one for each kind of line (console/trace/stack_trace.h).
enum class TraceEventKind : std::uint8_t { call, refuse, returned, hold, release, output, cut, end };

// One event of the trace, with the fields of its kind; valid during the call
// that gives it only.
struct TraceEvent {
  TraceEventKind kind;
  std::int32_t level = 0;              // the event's level; end: the deepest level entered
  const char* routine = nullptr;       // call, refuse: as the compiler names it
  const TraceValue* values = nullptr;  // call, refuse: the arguments; returned: the result
  int value_count = 0;
  std::uint16_t bytes = 0;             // call, refuse: the call bytes; hold, release: the
                                       // bytes; end: the exit code
  std::uint16_t locals = 0;            // call, refuse
  int free = 0;                        // call, refuse, returned, hold, release
  std::uint64_t count = 0;             // output: the terminal's bytes; cut, end: the calls
};

// The counts of the run as they stand.
struct TraceCounts {
  std::uint64_t calls;   // routine entries so far, refused ones included
  std::int32_t level;    // the current routine's; -1 before the main part
  std::int32_t deepest;  // the deepest level entered
  std::uint16_t free;    // bytes of the stack budget free
  std::uint16_t least_free;  // the fewest bytes free so far: the deepest use of the stack
};

class TraceSink {
 public:
  struct Limits {
    std::size_t lines;             // event lines to write before the cut
    // Calls between two progress reports, a power of 2; the trace reports at
    // least every million calls it counts one by one all the same.
    std::uint64_t progress_calls;
  };

  explicit TraceSink(Limits given) : limits(given) {}
  // A sink that keeps the events in a compact record (console/trace/trace_record.h):
  // the trace writes each event into it itself, straight from the frame's
  // hooks, and gives record the events only when lines is set, for their lines.
  TraceSink(Limits given, TraceRecord& kept, bool lines)
      : limits(given), kept_(&kept), lines_(lines) {}
  virtual ~TraceSink() = default;
  // One event. false: it was not kept, and no more will be but the last few
  // (the cut, a refusal, the end), which always are. By default the event
  // goes to write as its line; a sink that keeps the events in a form of its
  // own takes them here. A sink with a compact record gets them here only
  // for their lines, where it asks for them; what the record keeps counts.
  virtual bool record(const TraceEvent& event);
  // One event line, its line feed included, valid during the call only; its
  // answer is record's.
  virtual bool write(std::string_view line) = 0;
  // Every progress_calls calls, and at each report. urgent: the program waits
  // for a key, or stops, so this is what there is to see.
  virtual void progress(const TraceCounts& counts, bool urgent) = 0;
  // A call did not fit, with free bytes left after its call bytes; the end follows.
  virtual void refused(std::string_view routine, std::int32_t level, int free) = 0;
  // The program ends: the end line has been written.
  virtual void finish() = 0;
  // The line limit is reached: the cut has been kept, and no event more will
  // be but the last few.
  virtual void cut() {}
  // Asked as the trace starts: whether every level must run checked even once
  // the lines are written (a view that steps through every call), else a
  // subtree that cannot be refused may run proven with only its counts kept.
  virtual bool checks_every_level() { return false; }

  // The counts now go to progress, while a trace runs on this sink.
  void report(bool urgent) {
    if (counts_ != nullptr) progress(counts_(), urgent);
  }
  // Set by the trace as it starts on this sink, cleared as it ends: where
  // report finds the counts.
  void count_with(TraceCounts (*counts)()) { counts_ = counts; }

  // The host has given its terminal bytes in all so far: the trace notes
  // where the output stood between two events.
  void output(std::uint64_t bytes) {
    if (output_ != nullptr) output_(bytes);
  }
  // Set by the trace as it starts on this sink, cleared as it ends: where
  // output goes.
  void note_output_with(void (*note)(std::uint64_t bytes)) { output_ = note; }

  // The compact record the events go into, or nullptr; whether record has their lines too.
  TraceRecord* kept_in() const { return kept_; }
  bool wants_lines() const { return lines_; }

  const Limits limits;

 private:
  TraceRecord* const kept_ = nullptr;
  const bool lines_ = true;
  TraceCounts (*counts_)() = nullptr;
  void (*output_)(std::uint64_t bytes) = nullptr;
};

// The trace sink of this process, provided by the host library; nullptr when
// it traces nothing.
TraceSink* process_trace_sink();

// The host has shown the window, or (urgent) is about to wait for a key: the
// counts go to the process's sink, for a view that follows them.
inline void trace_report(bool urgent) {
  if (TraceSink* sink = process_trace_sink()) sink->report(urgent);
}

// The bytes the host has given its terminal so far: a screen is rebuilt from
// them up to any event of the trace.
inline std::uint64_t& trace_shown_total() {
  static std::uint64_t total = 0;
  return total;
}

// The host has given its terminal bytes more.
inline void trace_shown(std::size_t bytes) { trace_shown_total() += bytes; }

// The host has shown the window: the bytes given so far go to the sink.
inline void trace_output() {
  if (TraceSink* sink = process_trace_sink()) sink->output(trace_shown_total());
}

#else  // untraced: no sink, nothing reported

inline void trace_report(bool) {}
inline void trace_shown(std::size_t) {}
inline void trace_output() {}

#endif
