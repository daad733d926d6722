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

// Each writer takes where to write and gives where it ended: the place is a
// value the compiler keeps in a register, never memory that a byte stored
// might overwrite.
template <typename Unsigned>
std::uint8_t* put_number(std::uint8_t* out, Unsigned number) {
  while (number > kGroupBits) {
    *out++ = static_cast<std::uint8_t>((number & kGroupBits) | kMoreGroups);
    number >>= kGroupShift;
  }
  *out++ = static_cast<std::uint8_t>(number);
  return out;
}

// A change of a level or of the free bytes, in 32 bits as they are.
std::uint8_t* put_signed(std::uint8_t* out, std::int32_t number) {
  const auto bits = static_cast<std::uint32_t>(number);
  return put_number(out, (bits << 1) ^ static_cast<std::uint32_t>(number >> 31));
}

// A text: written by write(start), which gives its end, after the room for its length.
template <typename Write>
std::uint8_t* put_text(std::uint8_t* out, Write write) {
  char* start = reinterpret_cast<char*>(out + kTextLengthBytes);
  const auto length = static_cast<std::size_t>(write(start) - start);
  out[0] = static_cast<std::uint8_t>((length & kGroupBits) | kMoreGroups);
  out[1] = static_cast<std::uint8_t>(length >> kGroupShift);
  return out + kTextLengthBytes + length;
}

std::uint8_t* put_value(std::uint8_t* out, std::uint32_t form, const TraceEvent& event) {
  if (form == kRecordFormInteger) return put_signed(out, event.values[0].number());
  if (form == kRecordFormTruth) {
    return put_number(out, static_cast<std::uint32_t>(event.values[0].number()));
  }
  if (form == kRecordFormText) {
    return put_text(out, [&](char* at) {
      return format_trace_values(event.values, event.value_count, at);
    });
  }
  return out;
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

std::uint8_t* TraceRecord::put_call(std::uint8_t* out, const TraceEvent& event) {
  int number = routine_number(event.routine);
  const bool named = number >= 0;
  if (!named) {
    number = routine_count_;
    routines_[routine_count_++] = event.routine;
  }
  out = put_number(out, static_cast<std::uint32_t>(number));
  if (!named) out = put_text(out, [&](char* at) { return format_trace_routine(event.routine, at); });
  out = put_number(out, std::uint32_t{event.bytes});
  out = put_number(out, std::uint32_t{event.locals});
  call_routine_ = event.routine;
  call_bytes_ = event.bytes;
  call_locals_ = event.locals;
  return out;
}

bool TraceRecord::add(const TraceEvent& event, bool last) {
  if (size_ + kLongestEvent > (last ? room_ : room_ - reserve_)) return false;
  std::uint8_t* out = bytes_ + size_;
  const auto kind = static_cast<std::uint32_t>(event.kind) & kKindBits;
  // Read before any byte is stored, which the compiler must assume may change them.
  const std::int32_t level_change = event.level - level_;
  const std::int32_t free_change = event.free - free_;
  switch (event.kind) {
    case TraceEventKind::call:
    case TraceEventKind::refuse: {
      const bool same = event.routine == call_routine_ && event.bytes == call_bytes_ &&
                        event.locals == call_locals_;
      if (!same && routine_number(event.routine) < 0 &&
          (routine_count_ == kRecordRoutines ||
           4 * trace_routine_name(event.routine).size() > kTraceLineBytes)) {
        return false;  // a routine it cannot name
      }
      const std::uint32_t form = value_form(event.values, event.value_count);
      *out++ = static_cast<std::uint8_t>(kind | (form << kFormShift) | (same ? kRecordSameCall : 0));
      out = put_signed(out, level_change);
      if (!same) out = put_call(out, event);
      out = put_value(out, form, event);
      out = put_signed(out, free_change);
      break;
    }
    case TraceEventKind::returned: {
      const std::uint32_t form = value_form(event.values, event.value_count);
      *out++ = static_cast<std::uint8_t>(kind | (form << kFormShift));
      out = put_signed(out, level_change);
      out = put_value(out, form, event);
      out = put_signed(out, free_change);
      break;
    }
    case TraceEventKind::hold:
    case TraceEventKind::release:
      *out++ = static_cast<std::uint8_t>(kind);
      out = put_signed(out, level_change);
      out = put_number(out, std::uint32_t{event.bytes});
      out = put_signed(out, free_change);
      break;
    case TraceEventKind::output:
    case TraceEventKind::cut:
      *out++ = static_cast<std::uint8_t>(kind);
      out = put_number(out, event.count);
      size_ = static_cast<std::size_t>(out - bytes_);
      return true;
    case TraceEventKind::end:
      *out++ = static_cast<std::uint8_t>(kind);
      out = put_number(out, std::uint32_t{event.bytes});
      out = put_number(out, event.count);
      out = put_signed(out, event.level);
      size_ = static_cast<std::size_t>(out - bytes_);
      return true;
  }
  level_ = event.level;  // the kinds with a level and free bytes
  free_ = event.free;
  size_ = static_cast<std::size_t>(out - bytes_);
  return true;
}
