#include "console/stack_trace.h"

#include <algorithm>
#include <charconv>

TraceState trace_state;

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
// The longest line: four escaped 255-character texts with their quotes and
// separators, and the numbers around them.
constexpr std::size_t kLineBytes = 4 * (4 * ShortText::capacity + 4) + 256;

TraceSources sources;
std::size_t lines_written;
bool cut_made;
std::uint64_t output_noted;  // the terminal's bytes as the last output line gave them

void put(char*& out, std::string_view text) {
  for (const char ch : text) *out++ = ch;
}

// A byte as itself when printable and neither a backslash nor the quote that
// encloses a text, else as \xHH.
void put_escaped(char*& out, std::uint8_t byte) {
  if (byte >= 32 && byte <= 126 && byte != '\\' && byte != '\'') {
    *out++ = static_cast<char>(byte);
    return;
  }
  put(out, "\\x");
  *out++ = kHexDigits[byte >> 4];
  *out++ = kHexDigits[byte & 0xF];
}

void put_escaped(char*& out, std::string_view text) {
  for (const char ch : text) put_escaped(out, static_cast<std::uint8_t>(ch));
}

template <typename Number>
void put_number(char*& out, Number value) {
  out = std::to_chars(out, out + 24, value).ptr;
}

template <typename Number>
void put_number_field(char*& out, Number value) {
  *out++ = '\t';
  put_number(out, value);
}

// The routine's name without the template arguments some compilers add
// ("fib<Budget::checked>").
std::string_view routine_name(const TraceRoutine& routine) {
  const std::string_view name = routine.name;
  return name.substr(0, name.find('<'));
}

// Writes the line that ends at out; at the limit, or when the sink keeps no
// more, the cut line follows.
void write_line(char* line, char*& out) {
  TraceSink& sink = *trace_state.sink;
  *out++ = '\n';
  const bool kept = sink.write({line, static_cast<std::size_t>(out - line)});
  if (cut_made || (kept && ++lines_written < sink.limits.lines)) return;
  char cut[64];
  char* at = cut;
  put(at, "cut");
  put_number_field(at, trace_calls());
  *at++ = '\n';
  sink.write({cut, static_cast<std::size_t>(at - cut)});
  cut_made = true;
  trace_state.writing = false;
}

void write_entry_line(std::string_view kind, std::int32_t level, const TraceRoutine& routine,
                      const TraceArgs& args, std::uint16_t call_bytes, std::uint16_t locals,
                      int free) {
  char line[kLineBytes];
  char* out = line;
  put(out, kind);
  put_number_field(out, level);
  *out++ = '\t';
  put_escaped(out, routine_name(routine));
  *out++ = '\t';
  for (int i = 0; i < args.count; ++i) {
    if (i > 0) put(out, ", ");
    args.values[i].append_to(out);
  }
  put_number_field(out, call_bytes);
  put_number_field(out, locals);
  put_number_field(out, free);
  write_line(line, out);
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
  return trace_state.period - trace_calls() % trace_state.period;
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
  char line[64];
  char* out = line;
  put(out, "output");
  put_number_field(out, bytes);
  write_line(line, out);
}

TraceCounts counts_now() {
  return {trace_calls(), trace_state.level, trace_state.deepest, *sources.free_stack};
}

}  // namespace

void TraceValue::append_to(char*& out) const {
  switch (kind_) {
    case Kind::none:
      break;
    case Kind::integer:
      put_number(out, integer_);
      break;
    case Kind::truth:
      put(out, integer_ != 0 ? "true" : "false");
      break;
    case Kind::real:
      put_escaped(out, sources.real_text(real_bits_).view());
      break;
    case Kind::text:
      *out++ = '\'';
      put_escaped(out, text_->view());
      *out++ = '\'';
      break;
  }
}

void start_trace(TraceSink* sink, const TraceSources& given) {
  trace_state = {};
  trace_state.sink = sink;
  trace_state.level = -1;
  trace_state.writing = sink != nullptr && sink->limits.lines > 0;
  trace_state.every_level = sink != nullptr && sink->checks_every_level();
  trace_state.period = progress_period();
  sources = given;
  lines_written = 0;
  cut_made = false;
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
    write_entry_line("refuse", state.level + 1, routine, args, call_bytes, locals, free);
    state.sink->refused(routine_name(routine), state.level + 1, free);
    return;
  }
  if (++state.level > state.deepest) state.deepest = state.level;
  if (state.writing) write_entry_line("call", state.level, routine, args, call_bytes, locals, free);
  if (state.countdown != 0) return;
  if (state.sink != nullptr &&
      (trace_calls() % state.period == 0 || state.stretch == kLongestStretch)) {
    state.sink->progress(counts_now(), false);
  }
  next_stretch();
}

void trace_proven(std::uint64_t calls, std::int32_t levels) {
  TraceState& state = trace_state;
  state.calls_before += calls;
  const std::int32_t deepest = state.level + levels;
  if (deepest > state.deepest) state.deepest = deepest;
  // The stretch now ends where the next report falls due.
  const std::uint64_t to_report = calls_to_report();
  if (state.countdown > to_report) {
    const auto shorter = static_cast<std::uint32_t>(to_report);
    state.stretch -= state.countdown - shorter;
    state.countdown = shorter;
  }
}

void trace_return_line(const TraceValue& result, std::uint16_t free) {
  char line[kLineBytes];
  char* out = line;
  put(out, "return");
  put_number_field(out, trace_state.level);
  *out++ = '\t';
  result.append_to(out);
  put_number_field(out, free);
  write_line(line, out);
}

void trace_hold_line(const char* kind, std::uint16_t bytes, std::uint16_t free) {
  char line[128];
  char* out = line;
  put(out, kind);
  put_number_field(out, trace_state.level);
  put_number_field(out, bytes);
  put_number_field(out, free);
  write_line(line, out);
}

void trace_end(std::uint16_t code) {
  TraceSink* sink = trace_state.sink;
  if (sink == nullptr) return;
  char line[128];
  char* out = line;
  put(out, "end");
  put_number_field(out, code);
  put_number_field(out, trace_calls());
  put_number_field(out, trace_state.deepest);
  *out++ = '\n';
  sink->write({line, static_cast<std::size_t>(out - line)});
  sink->finish();
  sink->count_with(nullptr);
  sink->note_output_with(nullptr);
  trace_state.sink = nullptr;
  trace_state.writing = false;
}
