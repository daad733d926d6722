// The trace's values and the text of its event lines (the format is
// console/trace/stack_trace.h's): what the trace, the lines' sinks and the page's
// record (console/trace/trace_record.h) all write a value or a line with. In a
// traced build only (the STACK_TRACE build option).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#ifdef STACK_TRACE

#include "console/trace/trace_sink.h"
#include "console/types.h"

// One value shown in the trace: a tag and the value, kept small since every
// routine entry of a traced build makes them. A text is shown at once and
// never kept.
class TraceValue {
 public:
  TraceValue() = default;  // indeterminate: a place not yet filled
  static constexpr TraceValue nothing() { return TraceValue(Kind::none, 0); }
  static constexpr TraceValue integer(std::int32_t value) { return {Kind::integer, value}; }
  static constexpr TraceValue truth(bool value) { return {Kind::truth, value}; }
  // A real by its 48 bits (real6.h's trace_value), given its text at write time.
  static constexpr TraceValue real(std::uint64_t bits) {
    TraceValue made(Kind::real, 0);
    made.real_bits_ = bits;
    return made;
  }
  static constexpr TraceValue text(const ShortText& value) {
    TraceValue made(Kind::text, 0);
    made.text_ = &value;
    return made;
  }

  // What a sink that keeps values in a form of its own reads of one: its
  // kind, and an integer's value or a truth's as 1 or 0.
  enum class Kind : std::uint8_t { none, integer, truth, real, text };
  Kind kind() const { return kind_; }
  std::int32_t number() const { return integer_; }

  // Appends the value's text form to out, escaped for a trace line.
  void append_to(char*& out) const;

 private:
  constexpr TraceValue(Kind kind, std::int32_t integer) : kind_(kind), integer_(integer) {}

  Kind kind_;
  union {
    std::int32_t integer_;
    std::uint64_t real_bits_;
    const ShortText* text_;
  };
};

// The values a frame line shows, each by its trace_value. A type of a layer
// above the trace declares its own beside the type, where argument-dependent
// lookup finds it from TraceArgs and StackFrame::result: real6.h for Real6.
constexpr TraceValue trace_value(std::int32_t value) { return TraceValue::integer(value); }
constexpr TraceValue trace_value(bool value) { return TraceValue::truth(value); }
constexpr TraceValue trace_value(const ShortText& value) { return TraceValue::text(value); }

// The longest event line: four escaped 255-character texts with their
// quotes and separators, and the numbers around them.
constexpr std::size_t kTraceLineBytes = 4 * (4 * ShortText::capacity + 4) + 256;
// Writes event's line, its line feed included, from line on; gives its end.
char* format_trace_line(const TraceEvent& event, char* line);
// Writes values joined by ", " as a line shows them (ARGS or RESULT); gives
// the end.
char* format_trace_values(const TraceValue* values, int count, char* out);
// The routine's name as a line shows it, without the template arguments some
// compilers add ("fib<Budget::checked>" is "fib").
std::string_view trace_routine_name(const char* routine);
// Writes that name, escaped; gives the end.
char* format_trace_routine(const char* routine, char* out);

// Where a real's text comes from: the layer above the trace that knows reals
// gives it as the trace starts (TraceSources::real_text).
void set_trace_real_text(ShortText (*real_text)(std::uint64_t bits));

#endif
