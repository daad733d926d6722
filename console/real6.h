// Six-byte reals: a base-2 floating-point number with a 40-bit significand,
// computed with integer arithmetic only, bit for bit.
#pragma once

#include <cstdint>

#include "console/types.h"

// Bytes in memory order: 0 the exponent byte (bias 129, 0 = zero), 1-4 and
// the low 7 bits of 5 the fraction (least significant first), bit 7 of byte 5
// the sign. Only the field accessors below read or write this layout.
struct Real6 {
  std::uint8_t bytes[6];

  friend constexpr bool operator==(const Real6&, const Real6&) = default;
};

// A core result: the value, and whether the exponent would pass 255 (the
// value is then zero and meaningless).
struct RealResult {
  Real6 value;
  bool overflow;
};

// The significand of a nonzero value is 2^39 + fraction: a 40-bit integer with
// its top bit, which is not stored, set. Its value is significand x 2^(e - 168).
constexpr std::uint64_t kRealHiddenBit = std::uint64_t{1} << 39;
constexpr std::uint64_t kRealFractionMask = kRealHiddenBit - 1;

// --- Field accessors ---

constexpr std::uint8_t real_exponent(Real6 x) { return x.bytes[0]; }
constexpr bool real_sign(Real6 x) { return (x.bytes[5] & 0x80U) != 0; }  // true = negative
constexpr std::uint64_t real_fraction(Real6 x) {
  return std::uint64_t{x.bytes[5] & 0x7FU} << 32 | std::uint64_t{x.bytes[4]} << 24 |
         std::uint64_t{x.bytes[3]} << 16 | std::uint64_t{x.bytes[2]} << 8 | x.bytes[1];
}
constexpr std::uint64_t real_significand(Real6 x) { return kRealHiddenBit | real_fraction(x); }

// The six bytes of a sign, an exponent byte and the low 39 bits of fraction.
constexpr Real6 real_pack(bool negative, std::uint8_t exponent, std::uint64_t fraction) {
  return {{exponent, static_cast<std::uint8_t>(fraction), static_cast<std::uint8_t>(fraction >> 8),
           static_cast<std::uint8_t>(fraction >> 16), static_cast<std::uint8_t>(fraction >> 24),
           static_cast<std::uint8_t>((fraction >> 32 & 0x7FU) | (negative ? 0x80U : 0U))}};
}

// x with its sign bit flipped; every other byte as it is, also for a zero.
constexpr Real6 real_negate(Real6 x) {
  return real_pack(!real_sign(x), real_exponent(x), real_fraction(x));
}
// x with its sign bit clear.
constexpr Real6 real_magnitude(Real6 x) {
  return real_pack(false, real_exponent(x), real_fraction(x));
}

// --- Operations ---

Real6 real_from_int(std::int32_t n);

// The cores. Each rounds once, on the first guard bit below the significand
// (a 1 rounds the magnitude up); a result whose exponent would fall to 0 or
// below is zero, without an overflow. Addition gives an operand back as it is
// when the other is zero or more than 40 exponent steps below it; for
// different signs, the bits of the smaller operand shifted out by its
// alignment are lost before the subtraction, so the last place can differ
// from that of the exact difference.
RealResult real_add_core(Real6 a, Real6 b);
RealResult real_sub_core(Real6 a, Real6 b);
RealResult real_mul_core(Real6 a, Real6 b);
RealResult real_div_core(Real6 a, Real6 b);  // b not zero

// The checked forms: 205 on overflow, and for real_div 200 on a zero divisor
// first; place is that of the program's call.
Real6 real_add(Real6 a, Real6 b, CodePlace place);
Real6 real_sub(Real6 a, Real6 b, CodePlace place);
Real6 real_mul(Real6 a, Real6 b, CodePlace place);
Real6 real_div(Real6 a, Real6 b, CodePlace place);

// 10 times the magnitude of x, for x below about 1.7e37 (a larger tenfold
// does not fit and gives zero); a zero x comes back as it is.
Real6 real_times_ten(Real6 x);
// The square root by Newton's iteration; 207 at place for a negative x.
Real6 real_sqrt(Real6 x, CodePlace place);
