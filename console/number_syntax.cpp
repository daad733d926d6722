/*
 * Converts a token to a 32-bit integer in one pass. parse_int_syntax takes the sign, then
 * parse_hex or parse_decimal moves the shared index over the digits while building an unsigned
 * value; where that index rests on failure is the reported stop.
 */
#include "console/number_syntax.h"

namespace {

int hex_digit(std::uint8_t ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  return -1;
}

// Hex digits from text[i]: a 32-bit pattern, a ninth significant digit an overflow.
bool parse_hex(const std::uint8_t* text, std::size_t size, std::size_t& i, std::uint32_t& pattern) {
  const std::size_t first = i;
  for (int digit; i < size && (digit = hex_digit(text[i])) >= 0; ++i) {
    // Another shift would lose the top digit: $100000000 stops at index 9, while leading zeros do
    // not count.
    if (pattern >> 28 != 0) return false;
    pattern = pattern << 4 | static_cast<std::uint32_t>(digit);
  }
  return i > first;
}

// Decimal digits from text[i] while the magnitude stays within limit.
bool parse_decimal(const std::uint8_t* text, std::size_t size, std::size_t& i,
                   std::uint32_t limit, std::uint32_t& magnitude) {
  const std::size_t first = i;
  for (; i < size && text[i] >= '0' && text[i] <= '9'; ++i) {
    const std::uint64_t next = std::uint64_t{magnitude} * 10 + (text[i] - '0');
    if (next > limit) return false;
    magnitude = static_cast<std::uint32_t>(next);
  }
  return i > first;
}

}  // namespace

bool parse_int_syntax(const std::uint8_t* text, std::size_t size, std::int32_t& value,
                      std::size_t& stop) {
  std::size_t i = 0;
  const bool negative = size > 0 && text[0] == '-';
  if (size > 0 && (text[0] == '+' || text[0] == '-')) ++i;
  std::uint32_t pattern = 0;
  bool digits_ok;
  if (i < size && text[i] == '$') {
    ++i;
    digits_ok = parse_hex(text, size, i, pattern);
  } else {
    // The limit is one higher after a minus: -2147483648 passes, but 2147483648 stops at its last
    // digit, index 9.
    digits_ok = parse_decimal(text, size, i, negative ? 0x80000000U : 0x7FFFFFFFU, pattern);
  }
  // Fails on overflow, on a sign or '$' without digits, and on anything after the digits: 12A
  // stops at index 2.
  if (!digits_ok || i < size) {
    stop = i;
    value = 0;
    return false;
  }
  // Negation modulo 2^32, then the pattern read as signed (a conversion).
  value = static_cast<std::int32_t>(negative ? 0U - pattern : pattern);
  stop = size;
  return true;
}

ParsedInt parse_int(const ShortText& text) {
  std::size_t blanks = 0;
  while (blanks < text.length && text.chars[blanks] == ' ') ++blanks;
  std::int32_t value = 0;
  std::size_t stop = 0;
  if (parse_int_syntax(text.chars + blanks, text.length - blanks, value, stop)) return {value, 0};
  // The stop counts from the first nonblank, so the blanks are added back: two blanks and 1x give
  // 2 + 1 + 1 = 4.
  return {0, static_cast<std::uint16_t>(blanks + stop + 1)};
}
