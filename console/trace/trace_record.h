// The trace's events in the web page's form: what console/web/web_trace.cpp
// keeps of a run, written by the trace (console/trace/stack_trace.cpp) straight
// from the frame's hooks, and hands to the page as it ends, read back as the
// same events as their lines (console/trace/stack_trace.h) by web/trace/trace_record.js.
// A run's events fill memory the module has never touched, and in a browser
// each new page of it costs far more than the bytes written: so each event
// takes a few bytes, most of them one byte a field, and no number is
// formatted. One stream of bytes, the events in the order they happened; a
// number is written in 7-bit groups, low first, the high bit set on every
// group but the last; a signed one as its zigzag form (0, -1, 1, -2 ... as
// 0, 1, 2, 3 ...). Each event is a head byte and its fields:
//   head     bits 0-2 the kind (TraceEventKind's order), bits 3-4 the form of
//            the value (call, refuse: the arguments; return: the result),
//            bit 5 (call, refuse) the routine, call bytes and locals are the
//            last call's, and follow not
//   call, refuse  the level's change from the last event's level (signed);
//            unless bit 5: the routine's number, the call bytes, the locals;
//            the value; the free bytes' change from the last event's (signed)
//   return   the level's change, the value, the free bytes' change
//   hold, release  the level's change, the bytes, the free bytes' change
//   output   the terminal's bytes; cut: the calls
//   end      the exit code, the calls, the deepest level entered
// A value by its form: none, a whole number (signed), a truth (0 or 1), or a
// text: its length and its bytes as the line shows them (escaped). A routine
// is numbered in the order first named; the first time, its number is
// followed by its name, as a text.
#pragma once

#include <cstddef>
#include <cstdint>

#include "console/trace/trace_line.h"

constexpr std::uint32_t kRecordFormNone = 0;     // no value: an empty field
constexpr std::uint32_t kRecordFormInteger = 1;  // one whole number
constexpr std::uint32_t kRecordFormTruth = 2;    // one truth
constexpr std::uint32_t kRecordFormText = 3;     // a text: the field as the line shows it
constexpr std::uint32_t kRecordSameCall = 32;    // the routine and sizes as the last call's
constexpr int kRecordRoutines = 256;             // routines a record can name

class TraceRecord {
 public:
  // A text's length always takes two groups, written once the text is: up to 16383.
  static constexpr std::size_t kTextLengthBytes = 2;

  // Keeps the events in bytes, room of them, reserve of which are kept for
  // the last events.
  TraceRecord(std::uint8_t* bytes, std::size_t room, std::size_t reserve);

  // Keeps event, or nothing of it and false when it may not fit: within the
  // room less the reserve, or within all of it when last.
  bool add(const TraceEvent& event, bool last);

  // The events the frame's hooks make, each kept as add keeps it, written
  // inline where the hook is: a call or a refusal (last) with its arguments,
  // a return with its result, a hold or a release.
  bool add_entry(TraceEventKind kind, std::int32_t level, const char* routine,
                 const TraceValue* values, int count, std::uint16_t call_bytes,
                 std::uint16_t locals, int free, bool last);
  bool add_return(std::int32_t level, const TraceValue& result, int free);
  bool add_hold(TraceEventKind kind, std::int32_t level, std::uint16_t bytes, int free);

  const std::uint8_t* bytes() const { return bytes_; }
  std::size_t size() const { return size_; }

 private:
  static constexpr std::uint8_t kGroupBits = 0x7F;
  static constexpr std::uint8_t kMoreGroups = 0x80;
  static constexpr int kGroupShift = 7;
  static constexpr int kFormShift = 3;
  // The most one number takes, 64 bits in groups of 7.
  static constexpr std::size_t kNumberBytes = 10;
  // The most an event takes: its head, six numbers, a value's text and a
  // routine's name, each at most a line.
  static constexpr std::size_t kLongestEvent =
      1 + 6 * kNumberBytes + 2 * (kTextLengthBytes + kTraceLineBytes);

  // Where the next event goes, or nullptr when it may not fit.
  std::uint8_t* room_for_event(bool last) {
    return size_ + kLongestEvent > (last ? room_ : room_ - reserve_) ? nullptr : bytes_ + size_;
  }
  // The event ends at out: kept, with its level and free bytes the last ones.
  // (The changes from the last ones are read before any byte is stored, which
  // the compiler must assume may change them.)
  bool kept(std::uint8_t* out, std::int32_t level, int free) {
    level_ = level;
    free_ = free;
    size_ = static_cast<std::size_t>(out - bytes_);
    return true;
  }

  // Each writer takes where to write and gives where it ended: the place is
  // a value the compiler keeps in a register, never memory that a byte stored
  // might overwrite.
  static std::uint8_t* put_head(std::uint8_t* out, TraceEventKind kind, std::uint32_t flags) {
    *out++ = static_cast<std::uint8_t>(static_cast<std::uint32_t>(kind) | flags);
    return out;
  }
  template <typename Unsigned>
  static std::uint8_t* put_number(std::uint8_t* out, Unsigned number) {
    while (number > kGroupBits) {
      *out++ = static_cast<std::uint8_t>((number & kGroupBits) | kMoreGroups);
      number >>= kGroupShift;
    }
    *out++ = static_cast<std::uint8_t>(number);
    return out;
  }
  // A level, or a change of a level or of the free bytes, in 32 bits as they are.
  static std::uint8_t* put_signed(std::uint8_t* out, std::int32_t number) {
    const auto bits = static_cast<std::uint32_t>(number);
    return put_number(out, (bits << 1) ^ static_cast<std::uint32_t>(number >> 31));
  }
  static std::uint32_t value_form(const TraceValue* values, int count) {
    if (count != 1) return count == 0 ? kRecordFormNone : kRecordFormText;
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
  // The value of that form.
  static std::uint8_t* put_value(std::uint8_t* out, std::uint32_t form, const TraceValue* values,
                                 int count) {
    if (form == kRecordFormInteger) return put_signed(out, values[0].number());
    if (form == kRecordFormTruth) {
      return put_number(out, static_cast<std::uint32_t>(values[0].number()));
    }
    if (form == kRecordFormText) return put_text_values(out, values, count);
    return out;
  }
  // A text: written by write(start), which gives its end, after its length.
  template <typename Write>
  static std::uint8_t* put_text(std::uint8_t* out, Write write);
  static std::uint8_t* put_text_values(std::uint8_t* out, const TraceValue* values, int count);

  // Whether a call's routine and sizes are the last call's.
  bool same_call(const char* routine, std::uint16_t call_bytes, std::uint16_t locals) const {
    return routine == call_routine_ && call_bytes == call_bytes_ && locals == call_locals_;
  }
  // Whether a routine not yet numbered can be: there is room for one more,
  // and its name is at most a line.
  bool can_name(const char* routine) const;
  // The routine's number, or -1 while it has none.
  int routine_number(const char* routine) const;
  // A call's routine (its name too, the first time) and sizes, from out on;
  // gives their end.
  std::uint8_t* put_call(std::uint8_t* out, const char* routine, std::uint16_t call_bytes,
                         std::uint16_t locals);

  std::uint8_t* const bytes_;
  const std::size_t room_;
  const std::size_t reserve_;
  std::size_t size_ = 0;
  std::int32_t level_ = 0;  // the last event's with a level
  int free_ = 0;            // the last event's with free bytes
  const char* routines_[kRecordRoutines] = {};
  int routine_count_ = 0;
  // The last call's routine and sizes.
  const char* call_routine_ = nullptr;
  std::uint16_t call_bytes_ = 0;
  std::uint16_t call_locals_ = 0;
};

inline bool TraceRecord::add_entry(TraceEventKind kind, std::int32_t level, const char* routine,
                                   const TraceValue* values, int count,
                                   std::uint16_t call_bytes, std::uint16_t locals, int free,
                                   bool last) {
  std::uint8_t* out = room_for_event(last);
  if (out == nullptr) return false;
  const std::int32_t level_change = level - level_;
  const int free_change = free - free_;
  const bool same = same_call(routine, call_bytes, locals);
  if (!same && !can_name(routine)) return false;
  const std::uint32_t form = value_form(values, count);
  out = put_head(out, kind, (form << kFormShift) | (same ? kRecordSameCall : 0));
  out = put_signed(out, level_change);
  if (!same) [[unlikely]] out = put_call(out, routine, call_bytes, locals);
  out = put_value(out, form, values, count);
  out = put_signed(out, free_change);
  return kept(out, level, free);
}

inline bool TraceRecord::add_return(std::int32_t level, const TraceValue& result, int free) {
  std::uint8_t* out = room_for_event(false);
  if (out == nullptr) return false;
  const std::int32_t level_change = level - level_;
  const int free_change = free - free_;
  const std::uint32_t form = value_form(&result, 1);
  out = put_head(out, TraceEventKind::returned, form << kFormShift);
  out = put_signed(out, level_change);
  out = put_value(out, form, &result, 1);
  out = put_signed(out, free_change);
  return kept(out, level, free);
}

inline bool TraceRecord::add_hold(TraceEventKind kind, std::int32_t level, std::uint16_t bytes,
                                  int free) {
  std::uint8_t* out = room_for_event(false);
  if (out == nullptr) return false;
  const std::int32_t level_change = level - level_;
  const int free_change = free - free_;
  out = put_head(out, kind, 0);
  out = put_signed(out, level_change);
  out = put_number(out, std::uint32_t{bytes});
  out = put_signed(out, free_change);
  return kept(out, level, free);
}
