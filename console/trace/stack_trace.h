// The stack trace of a traced build (the STACK_TRACE build option): every
// routine's entry, return and refusal and every stack hold, as the frame's
// accounting (StackFrame, StackHold) reports them through the hooks below.
// The counts are kept for every call; the events go to the host's trace sink
// (console/trace/trace_sink.h) up to a limit the sink sets, as the lines below or,
// to a sink that keeps them in a form of its own, as they are, or straight
// into the sink's compact record (console/trace/trace_record.h). Past
// it, a subtree that cannot be refused may run proven and be counted whole
// (trace_runs_proven, console/proof/stack_proof.h), with the same counts.
// What the trace shows of the layers above it, the free budget and the text
// of a real, it is given as it starts. In an untraced build every hook below
// is empty and nothing of the trace is kept.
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
//   output  BYTES                                       the host had given its terminal
//                                                       BYTES bytes in all when it showed
//                                                       the window; written when that changed
//   cut     CALLS                                       the line limit was reached at
//                                                       this call; no more lines follow
//   end     CODE CALLS DEEPEST                          the program ended with CODE
// ARGS are the routine's values at entry joined by ", " (texts in single
// quotes); RESULT is empty for a routine without one. Arguments and results
// are only kept while lines are written: past the cut a refused call's ARGS
// are empty. In ROUTINE, ARGS and RESULT a backslash, a single quote and
// every byte outside 32 to 126 are written as \xHH.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#ifdef STACK_TRACE

constexpr bool kStackTraced = true;

#include "console/trace/trace_line.h"
#include "console/trace/trace_sink.h"
#include "console/types.h"

// The counts of the run, always kept in a traced build.
struct TraceState {
  TraceSink* sink;
  std::int32_t level;          // the current routine's; -1 before the main part
  std::int32_t deepest;        // the deepest level entered
  std::uint16_t least_free;    // the fewest bytes of the budget free so far
  std::uint64_t calls_before;  // routine entries before the current stretch
  std::uint32_t countdown;     // entries left in the stretch before the slow path
  std::uint32_t stretch;       // entries in the current stretch
  std::uint64_t period;        // entries between two progress reports, a power of 2
  bool writing;                // event lines are still being written
  bool every_level;            // every level runs checked, the sink asks for it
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
    ((values[count++] = trace_value(shown)), ...);
  }

  TraceValue values[kMax];
  int count;
};

// What the trace reads of the layers above it.
struct TraceSources {
  const std::uint16_t* free_stack;             // the frame's free budget, read at each report
  ShortText (*real_text)(std::uint64_t bits);  // the text of the real of these 48 bits
};

// Starts the trace on sink, or counts only when it is nullptr.
void start_trace(TraceSink* sink, const TraceSources& sources);
// Routine entries so far, refused ones included.
std::uint64_t trace_calls();

// The routine a frame belongs to, named by the compiler where the frame is
// made: TraceRoutine::current() as a default argument names the function
// whose frame line leaves it out.
struct TraceRoutine {
  static constexpr TraceRoutine current(const char* name = __builtin_FUNCTION()) {
    return {name};
  }
  const char* name;
};

// Whether a subtree of calls routine entries, none of which can be refused,
// may run as its routine's proven form with only its counts kept: once the
// lines are written, unless the sink asks for every level checked, and only
// where the subtree ends before the next progress report falls due, so that
// each report is made at a checked call with the counts exact.
inline bool trace_runs_proven(std::uint64_t calls) {
  const TraceState& state = trace_state;
  if (state.writing || state.every_level || state.period == 0) return false;  // 0: not started
  const std::uint64_t now = state.calls_before + (state.stretch - state.countdown);
  return calls < state.period - now % state.period;
}

// A proven subtree entered below the current routine: its calls, and the
// levels of its deepest chain, its root's included, added to the counts; the
// chain's bytes, the most it takes of the budget, to the least free.
void trace_proven(std::uint64_t calls, std::int32_t levels, std::int32_t chain_bytes);

// The frame's hooks.
void trace_slow_entry(const TraceRoutine& routine, const TraceArgs& args, std::uint16_t call_bytes,
                      std::uint16_t locals, int free, bool fits);
void trace_return_line(const TraceValue& result, std::uint16_t free);
void trace_hold_line(TraceEventKind kind, std::uint16_t bytes, std::uint16_t free);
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
  trace_state.least_free = std::min(trace_state.least_free, static_cast<std::uint16_t>(free));
}

inline void trace_return(const TraceValue& result, std::uint16_t free) {
  if (trace_state.writing) [[unlikely]] trace_return_line(result, free);
  --trace_state.level;
}

inline void trace_hold(std::uint16_t bytes, std::uint16_t free) {
  if (trace_state.writing) [[unlikely]] trace_hold_line(TraceEventKind::hold, bytes, free);
  trace_state.least_free = std::min(trace_state.least_free, free);
}

inline void trace_release(std::uint16_t bytes, std::uint16_t free) {
  if (trace_state.writing) [[unlikely]] trace_hold_line(TraceEventKind::release, bytes, free);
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

#endif
