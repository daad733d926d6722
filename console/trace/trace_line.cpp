/*
 * Turns trace events into tab-separated lines of text. The helpers write at a cursor and move it
 * on without checking the room left, so the caller's buffer has to be large enough.
 * TraceSink::record formats a whole line in a local buffer of kTraceLineBytes and hands it to
 * write; the formatters for routines and values also serve TraceRecord, for the texts it stores.
 * start_trace has to set the source of real texts before a real is formatted.
 */
#include "console/trace/trace_line.h"

#include <charconv>

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
// Each kind's line name, in the order of TraceEventKind.
constexpr std::string_view kKindNames[] = {"call",    "refuse", "return", "hold",
                                           "release", "output", "cut",    "end"};

ShortText (*real_text)(std::uint64_t bits);

void put(char*& out, std::string_view text) {
  for (const char ch : text) *out++ = ch;
}

// A byte as itself when printable and neither a backslash nor the quote that
// encloses a text, else as \xHH.
void put_escaped(char*& out, std::uint8_t byte) {
  // A tab or line feed inside a text is escaped too, so it cannot be taken for the end of a field
  // or a line: byte 10 has the halves 0 and 10 and becomes \x0A.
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
  // A 64-bit number takes at most 20 characters with its sign, so to_chars cannot run out of its
  // 24 and the error code is not looked at.
  out = std::to_chars(out, out + 24, value).ptr;
}

template <typename Number>
void put_number_field(char*& out, Number value) {
  *out++ = '\t';
  put_number(out, value);
}

}  // namespace

void set_trace_real_text(ShortText (*given)(std::uint64_t bits)) { real_text = given; }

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
      put_escaped(out, real_text(real_bits_).view());
      break;
    case Kind::text:
      *out++ = '\'';
      // Read through the pointer taken when the value was made: that ShortText must still exist
      // here.
      put_escaped(out, text_->view());
      *out++ = '\'';
      break;
  }
}

std::string_view trace_routine_name(const char* routine) {
  const std::string_view name = routine;
  // Without a '<', find gives npos and substr keeps the whole name. The view points into routine's
  // own characters.
  return name.substr(0, name.find('<'));
}

char* format_trace_routine(const char* routine, char* out) {
  put_escaped(out, trace_routine_name(routine));
  return out;
}

char* format_trace_values(const TraceValue* values, int count, char* out) {
  // With a count of 0 nothing is written, which leaves the field empty between its tabs.
  for (int i = 0; i < count; ++i) {
    if (i > 0) put(out, ", ");
    values[i].append_to(out);
  }
  return out;
}

char* format_trace_line(const TraceEvent& event, char* out) {
  put(out, kKindNames[static_cast<int>(event.kind)]);
  switch (event.kind) {
    case TraceEventKind::call:
    case TraceEventKind::refuse:
      put_number_field(out, event.level);
      *out++ = '\t';
      out = format_trace_routine(event.routine, out);
      *out++ = '\t';
      out = format_trace_values(event.values, event.value_count, out);
      put_number_field(out, event.bytes);
      put_number_field(out, event.locals);
      put_number_field(out, event.free);
      break;
    case TraceEventKind::returned:
      put_number_field(out, event.level);
      *out++ = '\t';
      out = format_trace_values(event.values, event.value_count, out);
      put_number_field(out, event.free);
      break;
    case TraceEventKind::hold:
    case TraceEventKind::release:
      put_number_field(out, event.level);
      put_number_field(out, event.bytes);
      put_number_field(out, event.free);
      break;
    case TraceEventKind::output:
    case TraceEventKind::cut:
      put_number_field(out, event.count);
      break;
    case TraceEventKind::end:
      // trace_end puts the exit code in bytes and the deepest level in level; the calls go between
      // them.
      put_number_field(out, event.bytes);
      put_number_field(out, event.count);
      put_number_field(out, event.level);
      break;
  }
  *out++ = '\n';
  return out;
}

bool TraceSink::record(const TraceEvent& event) {
  char line[kTraceLineBytes];
  const char* end = format_trace_line(event, line);
  // The view covers a local array, so write must use or copy the bytes before it returns. A false
  // result reaches count_kept, which then makes the cut.
  return write({line, static_cast<std::size_t>(end - line)});
}

