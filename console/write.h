// The write operations on the console output. Each appends its item in a
// field of width characters, blanks first (widths at or below the item's
// length add nothing); a full buffer is flushed and appending goes on.
// write_end and write_newline close an output statement with a flush. While
// an I/O result is pending every one of them does nothing.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/real6.h"
#include "console/types.h"

void write_text(const ShortText& text, std::int16_t width);
void write_char(std::uint8_t ch, std::int16_t width);
void write_int(std::int32_t value, std::int16_t width);
// decimals >= 0 asks for the fixed form; decimals < 0 for the scientific form
// with width - 6 significant digits (2 to 11).
void write_real(Real6 value, std::int16_t width, std::int16_t decimals);
void write_field(std::string_view item, std::int16_t width);

void write_end();
void write_newline();
