#include "console/web/trace_record.h"

#include <string_view>

namespace {

constexpr std::uint32_t kKindBits = 7;
constexpr int kFormShift = 3;
constexpr std::uint8_t kGroupBits = 0x7F;
constexpr std::uint8_t kMoreGroups = 0x80;
constexpr int kGroupShift = 7;
constexpr std::size_t kTextLengthBytes = TraceRecord::kTextLengthBytes;
static_assert(kTraceLineBytes < (std::size_t{1} << (kTextLengthBytes * kGroupShift)));
// The most one number takes, 64 bits in groups of 7.
constexpr std::size_t kNumberBytes = 10;
// The most an event takes: its head, six numbers, a value's text and a
// routine's name, each at most a line.
constexpr std::size_t kLongestEvent = 1 + 6 * kNumberBytes + 2 * (kTextLengthBytes + kTraceLineBytes);

std::uint32_t value_form(const TraceValue* values, int count) {
  if (count == 0) return kRecordFormNone;
  if (count > 1) return kRecordFormText;
  switch (values[0].kind()) {
    case TraceValue::Kind::none:
      return kRecordFormNone;
    case TraceValue::Kind::integer:
      return kRecordFormInteger;
    case TraceValue::Kind::truth:
      return kRecordFormTruth;
    default:
      return kRecordFormText;
  }
}

// Numbers written at out, which moves on: kept in a local, so that the
// compiler need not reload the record's size after each byte stored.
void put_number(std::uint8_t*& out, std::uint64_t number) {
  while (number > kGroupBits) {
    *out++ = static_cast<std::uint8_t>((number & kGroupBits) | kMoreGroups);
    number >>= kGroupShift;
  }
  *out++ = static_cast<std::uint8_t>(number);
}

void put_signed(std::uint8_t*& out, std::int64_t number) {
  const auto bits = static_cast<std::uint64_t>(number);
  put_number(out, number < 0 ? ((~bits) << 1) | 1 : bits << 1);
}

// A text: written by write(start), which gives its end, after the room for its length.
template <typename Write>
void put_text(std::uint8_t*& out, Write write) {
  char* start = reinterpret_cast<char*>(out + kTextLengthBytes);
  const auto length = static_cast<std::size_t>(write(start) - start);
  out[0] = static_cast<std::uint8_t>((length & kGroupBits) | kMoreGroups);
  out[1] = static_cast<std::uint8_t>(length >> kGroupShift);
  out += kTextLengthBytes + length;
}

void put_value(std::uint8_t*& out, std::uint32_t form, const TraceEvent& event) {
  if (form == kRecordFormInteger) {
    put_signed(out, event.values[0].number());
  } else if (form == kRecordFormTruth) {
    put_number(out, static_cast<std::uint64_t>(event.values[0].number()));
  } else if (form == kRecordFormText) {
    put_text(out, [&](char* at) { return format_trace_values(event.values, event.value_count, at); });
  }
}

}  // namespace

TraceRecord::TraceRecord(std::uint8_t* bytes, std::size_t room, std::size_t reserve)
    : bytes_(bytes), room_(room), reserve_(reserve) {}

int TraceRecord::routine_number(const char* routine) const {
  for (int i = 0; i < routine_count_; ++i) {
    if (routines_[i] == routine) return i;
  }
  return -1;
}

void TraceRecord::put_call(std::uint8_t*& out, const TraceEvent& event) {
  int number = routine_number(event.routine);
  const bool named = number >= 0;
  if (!named) {
    number = routine_count_;
    routines_[routine_count_++] = event.routine;
  }
  put_number(out, static_cast<std::uint64_t>(number));
  if (!named) put_text(out, [&](char* at) { return format_trace_routine(event.routine, at); });
  put_number(out, event.bytes);
  put_number(out, event.locals);
  call_routine_ = event.routine;
  call_bytes_ = event.bytes;
  call_locals_ = event.locals;
}

bool TraceRecord::add(const TraceEvent& event, bool last) {
  if (size_ + kLongestEvent > (last ? room_ : room_ - reserve_)) return false;
  const bool entry = event.kind == TraceEventKind::call || event.kind == TraceEventKind::refuse;
  const bool same = entry && event.routine == call_routine_ && event.bytes == call_bytes_ &&
                    event.locals == call_locals_;
  if (entry && !same && routine_number(event.routine) < 0 &&
      (routine_count_ == kRecordRoutines ||
       4 * trace_routine_name(event.routine).size() > kTraceLineBytes)) {
    return false;  // a routine it cannot name
  }
  const std::uint32_t form = entry || event.kind == TraceEventKind::returned
                                 ? value_form(event.values, event.value_count)
                                 : kRecordFormNone;
  std::uint8_t* out = bytes_ + size_;
  *out++ = static_cast<std::uint8_t>((static_cast<std::uint32_t>(event.kind) & kKindBits) |
                                     (form << kFormShift) | (same ? kRecordSameCall : 0));
  switch (event.kind) {
    case TraceEventKind::call:
    case TraceEventKind::refuse:
    case TraceEventKind::returned:
      put_signed(out, std::int64_t{event.level} - level_);
      if (entry && !same) put_call(out, event);
      put_value(out, form, event);
      put_signed(out, std::int64_t{event.free} - free_);
      level_ = event.level;
      free_ = event.free;
      break;
    case TraceEventKind::hold:
    case TraceEventKind::release:
      put_signed(out, std::int64_t{event.level} - level_);
      put_number(out, event.bytes);
      put_signed(out, std::int64_t{event.free} - free_);
      level_ = event.level;
      free_ = event.free;
      break;
    case TraceEventKind::output:
    case TraceEventKind::cut:
      put_number(out, event.count);
      break;
    case TraceEventKind::end:
      put_number(out, event.bytes);
      put_number(out, event.count);
      put_signed(out, event.level);
      break;
  }
  size_ = static_cast<std::size_t>(out - bytes_);
  return true;
}
