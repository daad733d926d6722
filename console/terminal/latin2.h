// The character set of the window's bytes, ISO 8859-2 (Latin-2), and how a
// terminal that speaks UTF-8 is told them apart from one that takes the bytes
// as they are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The code point of a Latin-2 byte. Bytes below 0xA0 are their own code points.
char32_t latin2_to_unicode(std::uint8_t byte);

// The Latin-2 byte of a code point; false when Latin-2 has no such character.
bool unicode_to_latin2(char32_t code_point, std::uint8_t& byte);

// Writes the UTF-8 form of a code point below 0x10000 to out (room for 3
// bytes) and returns its length.
std::size_t encode_utf8(char32_t code_point, char* out);

// Whether a terminal under this locale name (the first non-empty of LC_ALL,
// LC_CTYPE and LANG, or empty) speaks UTF-8: an empty name, C and POSIX do,
// since today's terminals speak UTF-8 there too; otherwise the name must say so.
bool locale_speaks_utf8(std::string_view locale_name);
