#include "console/web/trace_record.h"

namespace {

// The most bytes of a text: a field of a line, its length before it.
constexpr std::size_t kLengthBytes = 2;
constexpr std::size_t kTextBytes = kTraceLineBytes + kLengthBytes;
constexpr std::uint32_t kLowHalf = 0xFFFF;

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

std::uint32_t low_word(std::uint64_t count) { return static_cast<std::uint32_t>(count); }
std::uint32_t high_word(std::uint64_t count) { return static_cast<std::uint32_t>(count >> 32); }

}  // namespace

TraceRecord::TraceRecord(std::int32_t* words, std::size_t event_room, std::size_t events_reserve,
                         char* texts, std::size_t text_room, std::size_t texts_reserve)
    : words_(words),
      event_room_(event_room),
      events_reserve_(events_reserve),
      texts_(texts),
      text_room_(text_room),
      texts_reserve_(texts_reserve) {}

std::int32_t TraceRecord::text_at(std::size_t bytes, std::size_t text_room) const {
  if (text_bytes_ + bytes > text_room) return -1;
  return static_cast<std::int32_t>(text_bytes_);
}

void TraceRecord::close_text(std::int32_t offset, const char* end) {
  char* start = texts_ + offset;
  const auto length = static_cast<std::size_t>(end - start) - kLengthBytes;
  start[0] = static_cast<char>(length & 0xFF);
  start[1] = static_cast<char>(length >> 8);
  text_bytes_ = static_cast<std::size_t>(end - texts_);
}

int TraceRecord::routine_number(const char* routine, std::size_t text_room) {
  if (last_routine_ >= 0 && routine_names_[last_routine_] == routine) return last_routine_;
  for (int i = 0; i < routine_count_; ++i) {
    if (routine_names_[i] == routine) return last_routine_ = i;
  }
  const std::int32_t at = text_at(kTextBytes, text_room);
  if (routine_count_ == kRecordRoutines || at < 0) return -1;
  close_text(at, format_trace_routine(routine, texts_ + at + kLengthBytes));
  routine_names_[routine_count_] = routine;
  routine_texts_[routine_count_] = at;
  return last_routine_ = routine_count_++;
}

bool TraceRecord::add(const TraceEvent& event, bool last) {
  const std::size_t event_room = last ? event_room_ : event_room_ - events_reserve_;
  const std::size_t text_room = last ? text_room_ : text_room_ - texts_reserve_;
  if (events_ >= event_room) return false;
  const auto kind = static_cast<std::uint32_t>(event.kind);
  std::uint32_t routine = 0;
  std::uint32_t sizes = 0;
  std::uint32_t low = 0;
  std::uint32_t high = 0;
  std::uint32_t form = kRecordFormNone;
  std::uint32_t level = static_cast<std::uint32_t>(event.level) & kLowHalf;
  switch (event.kind) {
    case TraceEventKind::call:
    case TraceEventKind::refuse: {
      const int number = routine_number(event.routine, text_room);
      if (number < 0) return false;
      routine = static_cast<std::uint32_t>(number);
      sizes = event.bytes | (std::uint32_t{event.locals} << 16);
      [[fallthrough]];
    }
    case TraceEventKind::returned:
      low = static_cast<std::uint32_t>(event.free);
      form = value_form(event.values, event.value_count);
      if (form == kRecordFormInteger || form == kRecordFormTruth) {
        high = static_cast<std::uint32_t>(event.values[0].number());
      } else if (form == kRecordFormText) {
        const std::int32_t at = text_at(kTextBytes, text_room);
        if (at < 0) return false;
        char* start = texts_ + at + kLengthBytes;
        close_text(at, format_trace_values(event.values, event.value_count, start));
        high = static_cast<std::uint32_t>(at);
      }
      break;
    case TraceEventKind::hold:
    case TraceEventKind::release:
      sizes = event.bytes;
      low = static_cast<std::uint32_t>(event.free);
      break;
    case TraceEventKind::end:
      level = event.bytes;
      sizes = static_cast<std::uint32_t>(event.level);
      [[fallthrough]];
    case TraceEventKind::output:
    case TraceEventKind::cut:
      low = low_word(event.count);
      high = high_word(event.count);
      break;
  }
  std::int32_t* out = words_ + events_ * kRecordWords;
  out[0] = static_cast<std::int32_t>(kind | (form << 4) | (routine << 8) | (level << 16));
  out[1] = static_cast<std::int32_t>(sizes);
  out[2] = static_cast<std::int32_t>(low);
  out[3] = static_cast<std::int32_t>(high);
  ++events_;
  return true;
}
