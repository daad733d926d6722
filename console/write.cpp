/*
 * Formats console output into the shared output buffer: each typed write reduces its value to
 * characters and ends in write_field, which pads and appends them byte by byte. The bytes leave
 * the buffer when it fills or when write_end or write_newline closes the statement, so an item
 * written without either can stay buffered.
 */
#include "console/write.h"

#include <algorithm>

#include "console/frame.h"
#include "console/output_buffer.h"
#include "console/real6_text.h"
#include "console/window.h"

namespace {

// The scientific form's characters beside its digits: sign, point, "E", the
// exponent's sign and two digits.
constexpr int kScientificExtras = 6;
constexpr int kFewestScientificDigits = 2;

void append_byte(std::uint8_t byte) {
  if (buffer_byte(byte)) flush_output();
}

// The cast keeps the subtraction signed: width 3 with a 5-character item gives -2 and no blanks,
// where an unsigned difference would wrap to a huge count.
void append_blanks(std::int16_t width, std::size_t item_size) {
  for (int n = width - static_cast<int>(item_size); n > 0; --n) append_byte(' ');
}

}  // namespace

void write_field(std::string_view item, std::int16_t width) {
  if (run_state.pending_io != 0) return;
  append_blanks(width, item.size());
  for (const char ch : item) append_byte(static_cast<std::uint8_t>(ch));
}

void write_text(const ShortText& text, std::int16_t width) { write_field(text.view(), width); }

void write_char(std::uint8_t ch, std::int16_t width) {
  const char item = static_cast<char>(ch);
  write_field({&item, 1}, width);
}

void write_int(std::int32_t value, std::int16_t width) {
  // Room for the longest value, -2147483648: ten digits and the sign.
  char digits[11];
  std::size_t start = sizeof digits;
  // The magnitude as unsigned, so that -2147483648 needs no special case.
  std::uint32_t magnitude = value < 0 ? 0U - static_cast<std::uint32_t>(value)
                                      : static_cast<std::uint32_t>(value);
  // Digits fill the array from its end, lowest first; the test comes last so that 0 still gives
  // one digit.
  do {
    digits[--start] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) digits[--start] = '-';
  write_field({digits + start, sizeof digits - start}, width);
}

void write_real(Real6 value, std::int16_t width, std::int16_t decimals) {
  // A negative format carries the count of significant digits: width 10 gives -4, width 0 gives
  // -2.
  const int format = decimals >= 0
                         ? decimals
                         : -std::max(width - kScientificExtras, kFewestScientificDigits);
  write_text(real_to_text(value, static_cast<std::int16_t>(format)), width);
}

void write_end() {
  if (run_state.pending_io != 0) return;
  flush_output();
}

void write_newline() {
  if (run_state.pending_io != 0) return;
  append_byte(kCarriageReturn);
  append_byte(kLineFeed);
  flush_output();
}
