// Six-byte reals: a base-2 floating-point number with a 40-bit significand,
// computed with integer arithmetic only, bit for bit.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "console/trace/stack_trace.h"
#include "console/types.h"

// Bytes in memory order: 0 the exponent byte (bias 129, 0 = zero), 1-4 and
// the low 7 bits of 5 the fraction (least significant first), bit 7 of byte 5
// the sign. Only the field accessors below read or write this layout.
// Aligned to eight bytes (two of padding that nothing reads), so that a value
// travels as one 64-bit word, in a register or one load and store, and not
// as loose bytes through memory.
struct alignas(8) Real6 {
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
// its top bit, which is not stored, set. Its value is significand x 2^(e - 168),
// 168 being the exponent bias and the fraction's bits: the values from 1 up to 2
// have the exponent byte kRealExponentBias.
constexpr int kRealExponentBias = 129;
constexpr int kRealFractionBits = 39;
constexpr std::uint64_t kRealHiddenBit = std::uint64_t{1} << kRealFractionBits;
constexpr std::uint64_t kRealFractionMask = kRealHiddenBit - 1;

// --- Field accessors ---

// The six bytes as one 48-bit integer, byte i in bits 8i to 8i + 7: the
// exponent byte lowest, the fraction above it, the sign in bit 47. The
// operations read a value and write their result in one piece each, so that
// what is held in a register stays there.
constexpr int kRealFractionShift = 8;
constexpr int kRealSignShift = 47;

constexpr std::uint64_t real_bits(Real6 x) {
  if (std::is_constant_evaluated() || std::endian::native != std::endian::little) {
    std::uint64_t bits = 0;
    for (int i = 5; i >= 0; --i) bits = bits << 8 | x.bytes[i];
    return bits;
  }
  // A 4-byte and a 2-byte piece: compilers join these in registers.
  std::uint32_t low = 0;
  std::uint16_t high = 0;
  std::memcpy(&low, x.bytes, sizeof low);
  std::memcpy(&high, x.bytes + sizeof low, sizeof high);
  return std::uint64_t{high} << 32 | low;
}

// The Real6 of the low 48 bits of bits.
constexpr Real6 real_from_bits(std::uint64_t bits) {
  Real6 x{};
  if (std::is_constant_evaluated() || std::endian::native != std::endian::little) {
    for (std::uint8_t& byte : x.bytes) {
      byte = static_cast<std::uint8_t>(bits);
      bits >>= 8;
    }
    return x;
  }
  std::memcpy(&x, &bits, sizeof x);  // the padding too: one 64-bit store
  return x;
}

constexpr std::uint8_t real_exponent(Real6 x) { return static_cast<std::uint8_t>(real_bits(x)); }
constexpr bool real_sign(Real6 x) { return (real_bits(x) >> kRealSignShift) != 0; }  // true = negative
constexpr std::uint64_t real_fraction(Real6 x) {
  return real_bits(x) >> kRealFractionShift & kRealFractionMask;
}
constexpr std::uint64_t real_significand(Real6 x) { return kRealHiddenBit | real_fraction(x); }

// The bits of a sign, an exponent byte and the low 39 bits of fraction.
constexpr std::uint64_t real_pack_bits(bool negative, std::uint8_t exponent,
                                       std::uint64_t fraction) {
  return std::uint64_t{negative} << kRealSignShift |
         (fraction & kRealFractionMask) << kRealFractionShift | exponent;
}
constexpr Real6 real_pack(bool negative, std::uint8_t exponent, std::uint64_t fraction) {
  return real_from_bits(real_pack_bits(negative, exponent, fraction));
}

// x with its sign bit flipped; every other byte as it is, also for a zero.
constexpr Real6 real_negate(Real6 x) {
  return real_from_bits(real_bits(x) ^ std::uint64_t{1} << kRealSignShift);
}
// x with its sign bit clear.
constexpr Real6 real_magnitude(Real6 x) {
  return real_from_bits(real_bits(x) & ~(std::uint64_t{1} << kRealSignShift));
}

#ifdef STACK_TRACE
// A real in a traced build's frame line: its 48 bits, which the trace turns
// into text with the formatter it starts with (programs/exercise.h).
constexpr TraceValue trace_value(const Real6& x) { return TraceValue::real(real_bits(x)); }
#endif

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
