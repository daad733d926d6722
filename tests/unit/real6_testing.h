// Helpers for the six-byte real tests: values from their bytes, readable
// failure output and seeded random operands; the exact models come along.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>

#include "console/real6.h"
#include "tests/support/real6_model.h"

// Six bytes in memory order, as two hexadecimal digits each: "81 FA 33 F3 04 35".
inline Real6 hex(const char* text) {
  Real6 x{};
  unsigned b[6];
  if (std::sscanf(text, "%x %x %x %x %x %x", &b[0], &b[1], &b[2], &b[3], &b[4], &b[5]) != 6) {
    throw std::invalid_argument(text);
  }
  for (int i = 0; i < 6; ++i) x.bytes[i] = static_cast<std::uint8_t>(b[i]);
  return x;
}

// p / q, rounded.
inline Real6 ratio(std::int32_t p, std::int32_t q) {
  return real_div_core(real_from_int(p), real_from_int(q)).value;
}

// How GoogleTest shows a Real6.
inline void PrintTo(const Real6& x, std::ostream* out) { *out << to_hex(x); }

// Random operands over the whole range: each exponent byte, a sign, and a
// fraction that is often a boundary pattern (all clear, all set, only the top
// or the low bits), where carries and ties happen.
struct RealSource {
  std::mt19937_64 random;

  explicit RealSource(std::uint64_t seed) : random(seed) {}

  int uniform(int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  }
  std::uint64_t fraction() {
    const std::uint64_t bits = random() & kRealFractionMask;
    switch (uniform(0, 7)) {
      case 0: return 0;
      case 1: return kRealFractionMask;
      case 2: return bits & ~std::uint64_t{0xFFFFF};  // low half clear: exact products
      case 3: return bits | 0xFF;
      default: return bits;
    }
  }
  Real6 with_exponent(int exponent, bool negative) {
    return real_pack(negative, static_cast<std::uint8_t>(exponent), fraction());
  }
  Real6 any() { return with_exponent(uniform(1, 255), uniform(0, 1) == 1); }
};
