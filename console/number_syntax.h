// The integer syntax that read_int and the programs' digit values share: an
// optional sign, then decimal digits or '$' and hexadecimal digits, nothing
// after. Pure: no state, no output.
#pragma once

#include <cstddef>
#include <cstdint>

#include "console/types.h"

// The syntax on bytes [text, text + size). On failure returns false, value is
// 0 and stop the index at which conversion stopped.
bool parse_int_syntax(const std::uint8_t* text, std::size_t size, std::int32_t& value,
                      std::size_t& stop);

struct ParsedInt {
  std::int32_t value;
  std::uint16_t error_position;  // 0 = success, else 1-based stop position
};

// The syntax on text after its leading blanks.
ParsedInt parse_int(const ShortText& text);
