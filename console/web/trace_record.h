// The trace's events in the web page's form: what console/web/web_trace.cpp
// keeps of a run and hands to the page as it ends, read back as the same
// events as their lines (console/stack_trace.h) by web/trace_record.js.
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

#include "console/stack_trace.h"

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

  const std::uint8_t* bytes() const { return bytes_; }
  std::size_t size() const { return size_; }

 private:
  // The routine's number, or -1 while it has none.
  int routine_number(const char* routine) const;
  // A call's routine (its name too, the first time) and sizes, from out on;
  // gives their end.
  std::uint8_t* put_call(std::uint8_t* out, const TraceEvent& event);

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
