// The stack trace of a traced build (the STACK_TRACE build option): every
// routine's entry, return and refusal and every stack hold, read from the
// frame's own accounting (StackFrame, StackHold). The counts are kept for
// every call; the events are written as lines to the host's trace sink up to a
// limit the host sets. In an untraced build every hook below is empty and
// nothing of the trace is kept.
//
// One event a line, fields separated by a tab, the level first where it has
// one (the main part is level 0, a routine it calls level 1, and so on):
//   call    LEVEL ROUTINE ARGS CALL_BYTES LOCALS FREE   entered; FREE is the budget
//                                                       left once its locals are taken
//   return  LEVEL RESULT FREE                           left; FREE once all is given back
//   hold    LEVEL BYTES FREE                            bytes kept across a call
//   release LEVEL BYTES FREE
//   refuse  LEVEL ROUTINE ARGS CALL_BYTES LOCALS FREE   did not fit: FREE is what was left
//                                                       after its call bytes; written
//                                                       past the cut too
//   cut     CALLS                                       the line limit was reached at
//                                                       this call; no more lines follow
//   end     CODE CALLS DEEPEST                          the program ended with CODE
// ARGS are the routine's values at entry joined by ", " (texts in single
// quotes); RESULT is empty for a routine without one. Arguments and results
// are only kept while lines are written: past the cut a refused call's ARGS
// are empty. In ROUTINE, ARGS and RESULT a backslash, a single quote and
// every byte outside 32 to 126 are written as \xHH.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#ifdef STACK_TRACE

constexpr bool kStackTraced = true;

#include "console/real6.h"
#include "console/types.h"

// One value shown in the trace: a tag and the value, kept small since every
// routine entry of a traced build makes them. A text is shown at once and
// never kept.
class TraceValue {
 public:
  TraceValue() = default;  // indeterminate: a place not yet filled
  constexpr TraceValue(std::int32_t value) : kind_(Kind::integer), integer_(value) {}  // NOLINT
  constexpr TraceValue(bool value) : kind_(Kind::truth), integer_(value) {}     // NOLINT
  constexpr TraceValue(const Real6& value) : kind_(Kind::real), real_(value) {}  // NOLINT
  constexpr TraceValue(const ShortText& value) : kind_(Kind::text), text_(&value) {}  // NOLINT
  static constexpr TraceValue nothing() { return TraceValue(Kind::none); }

  // Appends the value's text form to out, escaped for a trace line.
  void append_to(char*& out) const;

 private:
  enum class Kind : std::uint8_t { none, integer, truth, real, text };
  explicit constexpr TraceValue(Kind kind) : kind_(kind), integer_(0) {}

  Kind kind_;
  union {
    std::int32_t integer_;
    Real6 real_;
    const ShortText* text_;
  };
};

class TraceSink;

// The counts of the run, always kept in a traced build.
struct TraceState {
  TraceSink* sink;
  std::int32_t level;          // the current routine's; -1 before the main part
  std::int32_t deepest;        // the deepest level entered
  std::uint64_t calls_before;  // routine entries before the current stretch
  std::uint32_t countdown;     // entries left in the stretch before the slow path
  std::uint32_t stretch;       // entries in the current stretch
  bool writing;                // event lines are still being written
};

extern TraceState trace_state;

// The arguments of one routine call, in the order of its parameters: {a, b}.
// Kept only while lines are written, so that the count goes on cheaply after.
struct TraceArgs {
  static constexpr int kMax = 4;

  template <typename... Values>
  TraceArgs(const Values&... shown)  // NOLINT: implicit, written as {a, b}
      : count(0) {
    static_assert(sizeof...(Values) <= kMax);
    if (!trace_state.writing) [[likely]] return;
    ((values[count++] = TraceValue(shown)), ...);
  }

  TraceValue values[kMax];
  int count;
};

// Where the trace goes; provided by the host library of a traced build.
class TraceSink {
 public:
  struct Limits {
    std::size_t lines;            // event lines to write before the cut
    std::uint32_t progress_calls;  // calls between two progress reports, a power of 2
  };

  explicit TraceSink(Limits given) : limits(given) {}
  virtual ~TraceSink() = default;
  // One event line, its line feed included, valid during the call only.
  // false: it was not kept, and no more will be but the last few lines (the
  // cut, a refusal, the end), which always are.
  virtual bool write(std::string_view line) = 0;
  // Every progress_calls calls, and when the host reports: trace_state holds
  // the counts, run_state the free stack. now: the program waits for a key,
  // or stops, so this is what there is to see.
  virtual void progress(bool now) = 0;
  // A call did not fit, with free bytes left after its call bytes; the end follows.
  virtual void refused(std::string_view routine, std::int32_t level, int free) = 0;
  // The program ends: the end line has been written.
  virtual void finish() = 0;

  const Limits limits;
};

// The trace sink of this process, provided by the host library; nullptr when
// it traces nothing.
TraceSink* process_trace_sink();

// Starts the trace on sink, or counts only when it is nullptr.
void start_trace(TraceSink* sink);
// Starts the trace on the process's sink: before the host takes any descriptor.
inline void start_process_trace() { start_trace(process_trace_sink()); }
// Routine entries so far, refused ones included.
std::uint64_t trace_calls();
// The host has shown the window, or (now) is about to wait for a key: the
// counts go to the sink, for a view that follows them.
void trace_report(bool now);

// The routine a frame belongs to, named by the compiler where the frame is
// made: TraceRoutine::current() as a default argument names the function
// whose frame line leaves it out.
struct TraceRoutine {
  static constexpr TraceRoutine current(const char* name = __builtin_FUNCTION()) {
    return {name};
  }
  const char* name;
};

// The frame's hooks.
void trace_slow_entry(const TraceRoutine& routine, const TraceArgs& args, std::uint16_t call_bytes,
                      std::uint16_t locals, int free, bool fits);
void trace_return_line(const TraceValue& result, std::uint16_t free);
void trace_hold_line(const char* kind, std::uint16_t bytes, std::uint16_t free);
// The program ends with code: the end line, then the sink finishes.
void trace_end(std::uint16_t code);

// A routine entered: counted inline, written through the slow path.
inline void trace_entry(const TraceRoutine& routine, const TraceArgs& args,
                        std::uint16_t call_bytes, std::uint16_t locals, int free, bool fits) {
  if (--trace_state.countdown == 0 || !fits) [[unlikely]] {
    trace_slow_entry(routine, args, call_bytes, locals, free, fits);
    return;
  }
  if (++trace_state.level > trace_state.deepest) trace_state.deepest = trace_state.level;
}

inline void trace_return(const TraceValue& result, std::uint16_t free) {
  if (trace_state.writing) [[unlikely]] trace_return_line(result, free);
  --trace_state.level;
}

inline void trace_hold(std::uint16_t bytes, std::uint16_t free) {
  if (trace_state.writing) [[unlikely]] trace_hold_line("hold", bytes, free);
}

inline void trace_release(std::uint16_t bytes, std::uint16_t free) {
  if (trace_state.writing) [[unlikely]] trace_hold_line("release", bytes, free);
}

#else  // untraced: nothing is kept, every hook is empty

constexpr bool kStackTraced = false;

struct TraceValue {
  template <typename Value>
  constexpr explicit TraceValue(const Value&) {}
  constexpr TraceValue() = default;
  static constexpr TraceValue nothing() { return {}; }
};

struct TraceArgs {
  template <typename... Values>
  constexpr TraceArgs(Values...) {}  // NOLINT: implicit, {a, b}; by value, taking no address
};

struct TraceRoutine {
  static constexpr TraceRoutine current() { return {}; }
};

inline void trace_entry(TraceRoutine, const TraceArgs&, std::uint16_t, std::uint16_t, int, bool) {}
inline void trace_return(TraceValue, std::uint16_t) {}
inline void trace_hold(std::uint16_t, std::uint16_t) {}
inline void trace_release(std::uint16_t, std::uint16_t) {}
inline void trace_end(std::uint16_t) {}
inline void start_process_trace() {}
inline void trace_report(bool) {}

#endif
