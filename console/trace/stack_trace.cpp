#include "console/trace/stack_trace.h"

#include <algorithm>
#include <limits>

#include "console/trace/trace_record.h"

TraceState trace_state;

namespace {

TraceSources sources;
std::size_t lines_written;
bool cut_made;
// The sink's compact record, when it wants no lines: the hooks write into it straight.
TraceRecord* straight;
std::uint64_t output_noted;  // the terminal's bytes as the last output line gave them

// The last events of a run (the cut, a refusal, the end), for which a record keeps room.
bool last_event(TraceEventKind kind) {
  return kind == TraceEventKind::cut || kind == TraceEventKind::refuse ||
         kind == TraceEventKind::end;
}

// Gives the sink the event: into its compact record, and its line to record
// where it asks for that, else to record alone. Whether it was kept.
bool keep(TraceSink& sink, const TraceEvent& event) {
  TraceRecord* kept_in = sink.kept_in();
  if (kept_in == nullptr) return sink.record(event);
  if (sink.wants_lines()) [[unlikely]] sink.record(event);
  return kept_in->add(event, last_event(event.kind));
}

// An event given to the sink, kept or not: at the limit, or when the sink
// keeps no more, the cut follows.
void count_kept(bool kept) {
  TraceSink& sink = *trace_state.sink;
  if (cut_made || (kept && ++lines_written < sink.limits.lines)) return;
  keep(sink, {.kind = TraceEventKind::cut, .count = trace_calls()});
  cut_made = true;
  trace_state.writing = false;
  sink.cut();
}

void record(const TraceEvent& event) { count_kept(keep(*trace_state.sink, event)); }

void record_entry(TraceEventKind kind, std::int32_t level, const TraceRoutine& routine,
                  const TraceArgs& args, std::uint16_t call_bytes, std::uint16_t locals,
                  int free) {
  if (straight != nullptr) [[likely]] {
    count_kept(straight->add_entry(kind, level, routine.name, args.values, args.count, call_bytes,
                                   locals, free, last_event(kind)));
    return;
  }
  record({.kind = kind,
          .level = level,
          .routine = routine.name,
          .values = args.values,
          .value_count = args.count,
          .bytes = call_bytes,
          .locals = locals,
          .free = free});
}

// Calls between two progress reports: the sink's, or a long stretch without one.
std::uint64_t progress_period() {
  constexpr std::uint64_t kWithoutSink = 1U << 20;
  return trace_state.sink != nullptr ? trace_state.sink->limits.progress_calls : kWithoutSink;
}

// The most entries counted inline between two reports, whatever the period:
// a view that follows the counts sees them at least this often.
constexpr std::uint32_t kLongestStretch = 1U << 20;

// Entries from now until the next progress report falls due.
std::uint64_t calls_to_report() {
  return trace_state.period - (trace_calls() & (trace_state.period - 1));  // a power of 2
}

// Starts the next stretch of entries counted inline: one entry at a time
// while lines are written, else up to the next progress report.
void next_stretch() {
  TraceState& state = trace_state;
  state.calls_before += state.stretch - state.countdown;
  state.stretch = 0;  // calls_to_report counts from calls_before alone
  state.countdown = 0;
  state.stretch = state.writing ? 1 : static_cast<std::uint32_t>(std::min<std::uint64_t>(
                                          calls_to_report(), kLongestStretch));
  state.countdown = state.stretch;
}

// The output line, while lines are written and the host has shown more.
void note_output(std::uint64_t bytes) {
  if (!trace_state.writing || bytes == output_noted) return;
  output_noted = bytes;
  record({.kind = TraceEventKind::output, .count = bytes});
}

TraceCounts counts_now() {
  const std::uint16_t free = *sources.free_stack;
  return {trace_calls(), trace_state.level, trace_state.deepest, free,
          std::min(trace_state.least_free, free)};
}

}  // namespace

void start_trace(TraceSink* sink, const TraceSources& given) {
  trace_state = {};
  trace_state.sink = sink;
  trace_state.level = -1;
  trace_state.writing = sink != nullptr && sink->limits.lines > 0;
  trace_state.every_level = sink != nullptr && sink->checks_every_level();
  trace_state.period = progress_period();
  // None so far: the budget may be set only once the trace has started.
  trace_state.least_free = std::numeric_limits<std::uint16_t>::max();
  sources = given;
  set_trace_real_text(given.real_text);
  lines_written = 0;
  cut_made = false;
  straight = sink != nullptr && !sink->wants_lines() ? sink->kept_in() : nullptr;
  output_noted = 0;
  next_stretch();
  if (sink == nullptr) return;
  sink->count_with(counts_now);
  sink->note_output_with(note_output);
}

std::uint64_t trace_calls() {
  return trace_state.calls_before + (trace_state.stretch - trace_state.countdown);
}

void trace_slow_entry(const TraceRoutine& routine, const TraceArgs& args, std::uint16_t call_bytes,
                      std::uint16_t locals, int free, bool fits) {
  TraceState& state = trace_state;
  if (!fits) {  // the last event of the run: written past the line limit too
    if (state.sink == nullptr) return;
    state.writing = true;
    record_entry(TraceEventKind::refuse, state.level + 1, routine, args, call_bytes, locals, free);
    state.sink->refused(trace_routine_name(routine.name), state.level + 1, free);
    return;
  }
  if (++state.level > state.deepest) state.deepest = state.level;
  state.least_free = std::min(state.least_free, static_cast<std::uint16_t>(free));
  if (state.writing) {
    record_entry(TraceEventKind::call, state.level, routine, args, call_bytes, locals, free);
  }
  if (state.countdown != 0) return;
  if (state.sink != nullptr &&
      ((trace_calls() & (state.period - 1)) == 0 || state.stretch == kLongestStretch)) {
    state.sink->progress(counts_now(), false);
  }
  next_stretch();
}

void trace_proven(std::uint64_t calls, std::int32_t levels, std::int32_t chain_bytes) {
  TraceState& state = trace_state;
  state.calls_before += calls;
  const std::int32_t deepest = state.level + levels;
  if (deepest > state.deepest) state.deepest = deepest;
  const std::int32_t least = *sources.free_stack - chain_bytes;
  if (least < state.least_free) state.least_free = static_cast<std::uint16_t>(least);
  // The stretch now ends where the next report falls due.
  const std::uint64_t to_report = calls_to_report();
  if (state.countdown > to_report) {
    const auto shorter = static_cast<std::uint32_t>(to_report);
    state.stretch -= state.countdown - shorter;
    state.countdown = shorter;
  }
}

void trace_return_line(const TraceValue& result, std::uint16_t free) {
  if (straight != nullptr) [[likely]] {
    count_kept(straight->add_return(trace_state.level, result, free));
    return;
  }
  record({.kind = TraceEventKind::returned,
          .level = trace_state.level,
          .values = &result,
          .value_count = 1,
          .free = free});
}

void trace_hold_line(TraceEventKind kind, std::uint16_t bytes, std::uint16_t free) {
  if (straight != nullptr) [[likely]] {
    count_kept(straight->add_hold(kind, trace_state.level, bytes, free));
    return;
  }
  record({.kind = kind, .level = trace_state.level, .bytes = bytes, .free = free});
}

void trace_end(std::uint16_t code) {
  TraceSink* sink = trace_state.sink;
  if (sink == nullptr) return;
  keep(*sink, {.kind = TraceEventKind::end,
               .level = trace_state.deepest,
               .bytes = code,
               .count = trace_calls()});
  sink->finish();
  sink->count_with(nullptr);
  sink->note_output_with(nullptr);
  trace_state.sink = nullptr;
  trace_state.writing = false;
  straight = nullptr;
}
