/*
 * Writes the parts of the compact event stream that the inline hooks leave out: texts, a call's
 * routine and sizes, and events that arrive whole. add passes calls, returns and holds to the
 * inline writers, which come back here for put_call and put_text_values, and encodes the other
 * kinds itself. Bytes belong to the record only once size_ has moved past them.
 */
#include "console/trace/trace_record.h"

#include <string_view>

// The memory must outlive the record. reserve must not exceed room: their unsigned difference is
// the limit for ordinary events.
TraceRecord::TraceRecord(std::uint8_t* bytes, std::size_t room, std::size_t reserve)
    : bytes_(bytes), room_(room), reserve_(reserve) {}

// The length always takes its two groups, written once the text is.
template <typename Write>
std::uint8_t* TraceRecord::put_text(std::uint8_t* out, Write write) {
  static_assert(kTraceLineBytes < (std::size_t{1} << (kTextLengthBytes * kGroupShift)));
  char* start = reinterpret_cast<char*>(out + kTextLengthBytes);
  const auto length = static_cast<std::size_t>(write(start) - start);
  // A length of 300 is stored as 0xAC 0x02 (44 with the high bit, then 2), and 5 as 0x85 0x00, so
  // the text never has to be moved.
  out[0] = static_cast<std::uint8_t>((length & kGroupBits) | kMoreGroups);
  out[1] = static_cast<std::uint8_t>(length >> kGroupShift);
  return out + kTextLengthBytes + length;
}

std::uint8_t* TraceRecord::put_text_values(std::uint8_t* out, const TraceValue* values,
                                           int count) {
  return put_text(out, [&](char* at) { return format_trace_values(values, count, at); });
}

int TraceRecord::routine_number(const char* routine) const {
  for (int i = 0; i < routine_count_; ++i) {
    // Compares addresses, not characters: one name at two addresses gets two numbers.
    if (routines_[i] == routine) return i;
  }
  return -1;
}

// add_entry asks this before put_call, which extends routines_ without a check of its own. The
// factor 4 allows for every character being escaped as \xHH.
bool TraceRecord::can_name(const char* routine) const {
  return routine_number(routine) >= 0 ||
         (routine_count_ < kRecordRoutines &&
          4 * trace_routine_name(routine).size() <= kTraceLineBytes);
}

std::uint8_t* TraceRecord::put_call(std::uint8_t* out, const char* routine,
                                    std::uint16_t call_bytes, std::uint16_t locals) {
  int number = routine_number(routine);
  const bool named = number >= 0;
  if (!named) {
    number = routine_count_;
    routines_[routine_count_++] = routine;
  }
  out = put_number(out, static_cast<std::uint32_t>(number));
  if (!named) out = put_text(out, [&](char* at) { return format_trace_routine(routine, at); });
  out = put_number(out, std::uint32_t{call_bytes});
  out = put_number(out, std::uint32_t{locals});
  // Remembered so that a next entry with the same three values can set kRecordSameCall and omit
  // them.
  call_routine_ = routine;
  call_bytes_ = call_bytes;
  call_locals_ = locals;
  return out;
}

bool TraceRecord::add(const TraceEvent& event, bool last) {
  switch (event.kind) {
    case TraceEventKind::call:
    case TraceEventKind::refuse:
      return add_entry(event.kind, event.level, event.routine, event.values, event.value_count,
                       event.bytes, event.locals, event.free, last);
    case TraceEventKind::returned:
      // A return must carry one value here, even if it is TraceValue::nothing().
      return add_return(event.level, event.values[0], event.free);
    case TraceEventKind::hold:
    case TraceEventKind::release:
      return add_hold(event.kind, event.level, event.bytes, event.free);
    case TraceEventKind::output:
    case TraceEventKind::cut:
    case TraceEventKind::end:
      break;
  }
  std::uint8_t* out = room_for_event(last);
  if (out == nullptr) return false;
  out = put_head(out, event.kind, 0);
  if (event.kind == TraceEventKind::end) out = put_number(out, std::uint32_t{event.bytes});
  out = put_number(out, event.count);
  // The deepest level is written as itself, not as a change: 3 is stored as 6.
  if (event.kind == TraceEventKind::end) out = put_signed(out, event.level);
  size_ = static_cast<std::size_t>(out - bytes_);
  return true;
}
