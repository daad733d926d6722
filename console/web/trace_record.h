// The trace's events in the web page's form: what console/web/web_trace.cpp
// keeps of a run and hands to the page as it ends, read back as the same
// events as their lines (console/stack_trace.h) by web/trace_record.js.
// Four 32-bit words an event, in the order they happened, and beside them an
// area of texts, each a 16-bit length and its bytes, as the line shows them
// (escaped). An event costs the four stores of its words, and a text only
// when it has one: no number is formatted, no line copied.
//   word 0  bits 0-3 the kind (TraceEventKind's order), bits 4-7 the value's
//           form (below), bits 8-15 the routine (call, refuse: its number in
//           the list of routines), bits 16-31 the level, signed (end: the
//           exit code)
//   word 1  call, refuse: the call bytes and, in bits 16-31, the locals;
//           hold, release: the bytes; end: the deepest level entered
//   word 2  call, refuse, return, hold, release: the free bytes; output,
//           cut, end: the low 32 bits of the count (the terminal's bytes,
//           the calls)
//   word 3  the value (call, refuse: the arguments; return: the result) by
//           its form: a whole number or a truth as 1 or 0 itself, anything
//           else the offset of its text; output, cut, end: the count's high
//           32 bits
// The list of routines gives each number the offset of its name's text.
#pragma once

#include <cstddef>
#include <cstdint>

#include "console/stack_trace.h"

constexpr int kRecordWords = 4;                // words of one event
constexpr std::uint32_t kRecordFormNone = 0;     // no value: an empty field
constexpr std::uint32_t kRecordFormInteger = 1;  // one whole number
constexpr std::uint32_t kRecordFormTruth = 2;    // one truth
constexpr std::uint32_t kRecordFormText = 3;     // a text: the field as the line shows it
constexpr int kRecordRoutines = 256;           // routines a record can name

class TraceRecord {
 public:
  // Keeps events in words, room for event_room of them, and their texts in
  // texts, text_room bytes; each reserve is kept for the last events.
  TraceRecord(std::int32_t* words, std::size_t event_room, std::size_t events_reserve, char* texts,
              std::size_t text_room, std::size_t texts_reserve);

  // Keeps event, or nothing of it and false when it finds no room: within the
  // room less the reserves, or within all of it when last.
  bool add(const TraceEvent& event, bool last);

  const std::int32_t* words() const { return words_; }
  std::size_t events() const { return events_; }
  const char* texts() const { return texts_; }
  std::size_t text_bytes() const { return text_bytes_; }
  // The offsets of the routines' names, by their numbers.
  const std::int32_t* routines() const { return routine_texts_; }
  int routine_count() const { return routine_count_; }

 private:
  // The routine's number, its name kept at its first event; -1: no room.
  int routine_number(const char* routine, std::size_t text_room);
  // Room for a text of at most bytes: its offset, or -1.
  std::int32_t text_at(std::size_t bytes, std::size_t text_room) const;
  // Ends the text that starts at offset and ends at end.
  void close_text(std::int32_t offset, const char* end);

  std::int32_t* const words_;
  const std::size_t event_room_;
  const std::size_t events_reserve_;
  char* const texts_;
  const std::size_t text_room_;
  const std::size_t texts_reserve_;
  std::size_t events_ = 0;
  std::size_t text_bytes_ = 0;
  const char* routine_names_[kRecordRoutines] = {};
  std::int32_t routine_texts_[kRecordRoutines] = {};
  int routine_count_ = 0;
  int last_routine_ = -1;  // the number of the routine named last: most events name it again
};
