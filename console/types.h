// The shared value types of the exercises: 16-bit integers that wrap, texts of
// at most 255 characters, sets of 8-bit characters, the place of an error and
// the codes a program ends with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

using Int16 = std::int16_t;

// The low 16 bits of v read as signed: how every Int16 sum, difference and
// product keeps its result. Well defined since C++20 (conversion, not overflow).
constexpr Int16 wrap16(std::int32_t v) { return static_cast<Int16>(v); }

// The point of a program at which an error stop was raised, printed as
// MMMM:OOOO. Every site that can stop the program writes its own constant.
struct CodePlace {
  std::uint16_t module;
  std::uint16_t offset;
};

// The exit codes: every run-time error code a program can stop with (its
// message prints the same number), and the break's.
constexpr std::uint16_t kBadNumber = 106;         // a number read is not valid
constexpr std::uint16_t kDivisionByZero = 200;    // also -32768 by -1, and a real by 0
constexpr std::uint16_t kStackOverflow = 202;     // a routine does not fit the stack budget
constexpr std::uint16_t kRealOverflow = 205;      // a real result too large for a Real6
constexpr std::uint16_t kInvalidRealOperation = 207;  // the square root of a negative
constexpr std::uint16_t kBreakExit = 255;         // the break key or the system's break

// A length byte and up to 255 characters. A longer source is cut at 255.
struct ShortText {
  static constexpr std::size_t capacity = 255;

  std::uint8_t length = 0;
  std::uint8_t chars[capacity] = {};

  constexpr ShortText() = default;
  constexpr ShortText(std::string_view text) {  // NOLINT: implicit, like a literal
    length = static_cast<std::uint8_t>(text.size() < capacity ? text.size() : capacity);
    for (std::size_t i = 0; i < length; ++i) chars[i] = static_cast<std::uint8_t>(text[i]);
  }
  constexpr ShortText(const char* text) : ShortText(std::string_view(text)) {}  // NOLINT

  // Character i, counted from 1 as the exercises count.
  constexpr std::uint8_t at(int i) const { return chars[i - 1]; }
  std::string_view view() const {
    return {reinterpret_cast<const char*>(chars), length};
  }
};

// a followed by b, cut at 255 characters.
constexpr ShortText concat(const ShortText& a, const ShortText& b) {
  ShortText result = a;
  for (std::size_t i = 0; i < b.length && result.length < ShortText::capacity; ++i) {
    result.chars[result.length++] = b.chars[i];
  }
  return result;
}

// The one-character text of ch.
constexpr ShortText char_to_text(std::uint8_t ch) {
  ShortText text;
  text.length = 1;
  text.chars[0] = ch;
  return text;
}

// A set of 8-bit characters: code c is a member when bit c mod 8 of byte c div 8 is set.
struct CharSet {
  std::uint8_t bits[32] = {};

  constexpr bool contains(std::uint8_t c) const {
    return (static_cast<unsigned>(bits[c / 8U]) >> (c % 8U) & 1U) != 0;
  }
};

constexpr CharSet make_char_set(std::string_view members) {
  CharSet set;
  for (char ch : members) {
    const auto c = static_cast<std::uint8_t>(ch);
    set.bits[c / 8] = static_cast<std::uint8_t>(set.bits[c / 8] | (1U << (c % 8)));
  }
  return set;
}
