// Exact models of six-byte real results for the tests and the fuzz targets:
// rounding of an exact value on 128-bit integers, the exact sum, product and
// quotient rounded, and the exact decimal expansion of a value; and the six
// bytes of a value as text, for failure output.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>

#include "console/real6.h"

__extension__ using Uint128 = unsigned __int128;
__extension__ using Int128 = __int128;

// Six bytes in memory order, as two hexadecimal digits each: "81 FA 33 F3 04 35".
inline std::string to_hex(Real6 x) {
  char text[18];
  std::snprintf(text, sizeof text, "%02X %02X %02X %02X %02X %02X", x.bytes[0], x.bytes[1],
                x.bytes[2], x.bytes[3], x.bytes[4], x.bytes[5]);
  return text;
}

// The exact value mantissa x 2^power rounded to 40 bits, to nearest with ties
// away from zero, as a Real6 (whose value is significand x 2^(e - 168)); an
// exponent byte of 0 or below gives zero and one above 255 an overflow.
inline RealResult round_exact(bool negative, Uint128 mantissa, int power) {
  if (mantissa == 0) return {Real6{}, false};
  int top = 127;
  while (((mantissa >> top) & 1) == 0) --top;
  Uint128 kept = mantissa;
  if (top > 39) {
    const int dropped = top - 39;
    const bool half_or_more = ((mantissa >> (dropped - 1)) & 1) != 0;
    kept = (mantissa >> dropped) + (half_or_more ? 1 : 0);
    power += dropped;
    if ((kept >> 40) != 0) {
      kept >>= 1;
      ++power;
    }
  } else {
    kept <<= 39 - top;
    power -= 39 - top;
  }
  const int exponent = power + 168;
  if (exponent <= 0) return {Real6{}, false};
  if (exponent > 255) return {Real6{}, true};
  return {real_pack(negative, static_cast<std::uint8_t>(exponent),
                    static_cast<std::uint64_t>(kept) & kRealFractionMask),
          false};
}

// The exact sum of two nonzero operands, rounded. Exponent bytes more than 80
// apart: the smaller is far below half a unit of the larger's last place.
inline RealResult exact_sum(Real6 a, Real6 b) {
  if (real_exponent(a) < real_exponent(b)) std::swap(a, b);
  const int apart = real_exponent(a) - real_exponent(b);
  if (apart > 80) return {a, false};
  const Uint128 larger = Uint128{real_significand(a)} << apart;
  const Uint128 smaller = real_significand(b);
  const int power = real_exponent(b) - 168;
  if (real_sign(a) == real_sign(b)) return round_exact(real_sign(a), larger + smaller, power);
  if (larger >= smaller) return round_exact(real_sign(a), larger - smaller, power);
  return round_exact(real_sign(b), smaller - larger, power);
}

inline RealResult exact_product(Real6 a, Real6 b) {
  return round_exact(real_sign(a) != real_sign(b),
                     Uint128{real_significand(a)} * real_significand(b),
                     real_exponent(a) + real_exponent(b) - 2 * 168);
}

// 80 more quotient bits than needed: the first bit below the 40 kept ones,
// the only one that rounding looks at, is exact.
inline RealResult exact_quotient(Real6 a, Real6 b) {
  const Uint128 quotient = (Uint128{real_significand(a)} << 80) / real_significand(b);
  return round_exact(real_sign(a) != real_sign(b), quotient,
                     real_exponent(a) - real_exponent(b) - 80);
}

// --- An exact decimal model: integers of base-2^32 limbs, least significant first ---

// Up to 2^40 x 5^167 or 2^40 x 2^87: 430 bits.
struct Limbs {
  std::uint32_t limb[16];
  int size;
};

inline void multiply(Limbs& n, std::uint32_t factor) {
  std::uint64_t carry = 0;
  for (int i = 0; i < n.size; ++i) {
    const std::uint64_t product = std::uint64_t{n.limb[i]} * factor + carry;
    n.limb[i] = static_cast<std::uint32_t>(product);
    carry = product >> 32;
  }
  if (carry != 0) n.limb[n.size++] = static_cast<std::uint32_t>(carry);
}

inline std::uint32_t divide(Limbs& n, std::uint32_t divisor) {
  std::uint64_t remainder = 0;
  for (int i = n.size - 1; i >= 0; --i) {
    const std::uint64_t part = remainder << 32 | n.limb[i];
    n.limb[i] = static_cast<std::uint32_t>(part / divisor);
    remainder = part % divisor;
  }
  while (n.size > 0 && n.limb[n.size - 1] == 0) --n.size;
  return static_cast<std::uint32_t>(remainder);
}

// |x| = d1.d2d3... x 10^exponent: its leading digits, 0 beyond its finite
// expansion.
struct Decimal {
  char digits[19];
  int exponent;  // of the first digit
};

inline Decimal exact_decimal(Real6 x) {
  const std::uint64_t m = real_significand(x);
  Limbs n{{static_cast<std::uint32_t>(m), static_cast<std::uint32_t>(m >> 32)}, 2};
  const int power = real_exponent(x) - 168;
  // m x 2^-k = m x 5^k x 10^-k.
  for (int k = -power; k > 0; k -= 13) {
    std::uint32_t five_power = 1;
    for (int i = 0; i < std::min(k, 13); ++i) five_power *= 5;
    multiply(n, five_power);
  }
  for (int k = power; k > 0; k -= 16) multiply(n, std::uint32_t{1} << std::min(k, 16));
  // The decimal digits of n, last first, nine at a time.
  char reversed[140];
  int count = 0;
  while (n.size > 0) {
    std::uint32_t chunk = divide(n, 1'000'000'000);
    for (int i = 0; i < 9 && (chunk != 0 || n.size > 0); ++i, chunk /= 10) {
      reversed[count++] = static_cast<char>('0' + chunk % 10);
    }
  }
  Decimal result{};
  for (int i = 0; i < 19; ++i) result.digits[i] = i < count ? reversed[count - 1 - i] : '0';
  result.exponent = std::min(power, 0) + count - 1;
  return result;
}

// The first count digits as a number.
inline std::uint64_t leading(const char* digits, int count) {
  std::uint64_t value = 0;
  for (int i = 0; i < count; ++i) value = value * 10 + static_cast<std::uint64_t>(digits[i] - '0');
  return value;
}
