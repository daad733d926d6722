// Line input: the keyboard line editor and the read operations on the
// console input, with the integer syntax they share.
#pragma once

#include <cstdint>

#include "console/types.h"

constexpr int kMaxLineChars = 126;
constexpr int kMaxTokenBytes = 32;

struct LineBuffer {
  std::uint8_t bytes[kMaxLineChars + 2];  // the line, then CR LF
  std::uint16_t end;                      // bytes of the line, CR LF included
  std::uint16_t pos;                      // next byte to read
};

extern LineBuffer line;

// Empties the console input (start-up).
void reset_input();

// Reads a new line from the keyboard into the buffer, up to Enter. When input
// ends with keys typed, the line is completed as by Enter. When it ends before
// any key of the line, an empty line completes it if end_is_enter; otherwise no
// value can come any more and the program ends as on the system's break.
void edit_line(bool end_is_enter);

// The three read operations. While an I/O result is pending they do nothing.
std::int32_t read_int();
ShortText read_text(std::uint8_t capacity);
void skip_line();

struct ParsedInt {
  std::int32_t value;
  std::uint16_t error_position;  // 0 = success, else 1-based stop position
};

ParsedInt parse_int(const ShortText& text);
ShortText char_to_text(std::uint8_t ch);

// The integer syntax on bytes [begin, end): a sign, decimal digits or '$' and
// hex digits, nothing after. On failure returns false and stop is the index
// at which conversion stopped.
bool parse_int_syntax(const std::uint8_t* text, std::size_t size, std::int32_t& value,
                      std::size_t& stop);
