// The decimal text form of six-byte reals, on the operations of real6 alone.
#include "console/real6_text.h"

#include <algorithm>

namespace {

// The positive value (2^39 + fraction) x 2^(power_of_two - 39).
constexpr Real6 positive_real(int power_of_two, std::uint64_t fraction) {
  return real_pack(false, static_cast<std::uint8_t>(kRealExponentBias + power_of_two), fraction);
}

}  // namespace

const Real6 TEN_POWERS[10] = {
    positive_real(0, 0x00'0000'0000),     // 10^0
    positive_real(13, 0x1C'4000'0000),    // 10^4
    positive_real(26, 0x3E'BC20'0000),    // 10^8
    positive_real(39, 0x68'D4A5'1000),    // 10^12
    positive_real(53, 0x0E'1BC9'BF04),    // 10^16
    positive_real(66, 0x2D'78EB'C5AC),    // 10^20, rounded down
    positive_real(79, 0x53'C21B'CECD),    // 10^24, rounded up
    positive_real(93, 0x01'3F39'78F9),    // 10^28, rounded up
    positive_real(106, 0x1D'C5AD'A82B),   // 10^32, rounded down
    positive_real(119, 0x40'97CE'7BC9),   // 10^36, rounded down
};

namespace {

constexpr int kDigitCount = 12;
constexpr int kMostSignificant = 11;  // digits ever written; the twelfth only rounds
constexpr int kSmallestExponent = -38;

// y in [1, 10) as a fixed-point number with 44 fraction bits: exact, since y
// is its 40-bit significand over 2^(39 - p), p from 0 to 3: a shift left by p + 5.
constexpr int kFixedFractionBits = 44;
constexpr std::uint64_t kFixedFractionMask = (std::uint64_t{1} << kFixedFractionBits) - 1;

// The decimal exponent of |x| estimated from its binary one: 77/256 is just
// below log10(2). Rounded toward minus infinity (an arithmetic shift); -38 at
// the least, since scaling reaches no further than 10^38.
int estimated_exponent(Real6 x) {
  const int bits_above_point = real_exponent(x) - kRealExponentBias + 1;  // |x| < 2^that
  const int estimate = (bits_above_point * 77 + 5) >> 8;
  return std::max(estimate, kSmallestExponent);
}

// The digits kept for the text and the exponent after their rounding.
struct KeptDigits {
  char digits[kDigitCount];
  int count;
  int exponent;
};

// The first n digits (at most 11), rounded half up on the next one: nines
// that the increase turns to ten are dropped, and an increase past the first
// digit leaves the single digit 1 and a greater exponent. No digit for n < 0.
KeptDigits keep_digits(const RealDigits& all, int n) {
  KeptDigits kept{{}, 0, all.exponent};
  if (n < 0) return kept;
  n = std::min(n, kMostSignificant);
  std::copy(all.digits, all.digits + n, kept.digits);
  kept.count = n;
  if (all.digits[n] < '5') return kept;
  while (kept.count > 0 && kept.digits[kept.count - 1] == '9') --kept.count;
  if (kept.count == 0) {
    kept.digits[kept.count++] = '1';
    ++kept.exponent;
  } else {
    ++kept.digits[kept.count - 1];
  }
  return kept;
}

// Builds a text one character at a time; each digit place takes the next
// kept digit, or 0 once they are used up.
struct TextBuilder {
  const KeptDigits& kept;
  int used = 0;
  ShortText text{};

  void put(char ch) { text.chars[text.length++] = static_cast<std::uint8_t>(ch); }
  void put_digit_places(int places) {
    for (int i = 0; i < places; ++i) put(used < kept.count ? kept.digits[used++] : '0');
  }
};

// "-" for a set sign bit; the integer part (0 for an exponent below 0); then
// "." and the decimals, the leading ones 0 for a value below 1.
ShortText fixed_form(bool negative, const KeptDigits& kept, int decimals) {
  TextBuilder builder{kept};
  if (negative) builder.put('-');
  if (kept.exponent < 0) {
    builder.put('0');
  } else {
    builder.put_digit_places(kept.exponent + 1);
  }
  if (decimals > 0) {
    builder.put('.');
    const int zeros = kept.exponent < 0 ? std::min(-kept.exponent - 1, decimals) : 0;
    for (int i = 0; i < zeros; ++i) builder.put('0');
    builder.put_digit_places(decimals - zeros);
  }
  return builder.text;
}

// A blank or "-"; d.ddd with places digits; "E", the exponent's sign and two
// of its digits.
ShortText scientific_form(bool negative, const KeptDigits& kept, int places) {
  TextBuilder builder{kept};
  builder.put(negative ? '-' : ' ');
  builder.put_digit_places(1);
  if (places > 1) {
    builder.put('.');
    builder.put_digit_places(places - 1);
  }
  const int magnitude = kept.exponent < 0 ? -kept.exponent : kept.exponent;
  builder.put('E');
  builder.put(kept.exponent < 0 ? '-' : '+');
  builder.put(static_cast<char>('0' + magnitude / 10));
  builder.put(static_cast<char>('0' + magnitude % 10));
  return builder.text;
}

}  // namespace

Real6 real_scale10(Real6 x, int k) {
  const int steps = k < 0 ? -k : k;
  Real6 power = TEN_POWERS[steps / 4];
  for (int i = 0; i < steps % 4; ++i) power = real_times_ten(power);
  return (k >= 0 ? real_mul_core(x, power) : real_div_core(x, power)).value;
}

RealDigits real_digits(Real6 x) {
  RealDigits result{};
  if (real_exponent(x) == 0) {
    std::fill(result.digits, result.digits + kDigitCount, '0');
    return result;
  }
  int exponent = estimated_exponent(x);
  Real6 y = real_scale10(real_magnitude(x), -exponent);
  if (real_exponent(y) < kRealExponentBias) {  // y below 1
    y = real_times_ten(y);
    --exponent;
  }
  const int power_of_two = real_exponent(y) - kRealExponentBias;  // 0 to 3
  std::uint64_t fixed =
      real_significand(y) << (power_of_two - kRealFractionBits + kFixedFractionBits);
  result.digits[0] = static_cast<char>('0' + (fixed >> kFixedFractionBits));
  for (int i = 1; i < kDigitCount; ++i) {
    fixed = (fixed & kFixedFractionMask) * 10;
    result.digits[i] = static_cast<char>('0' + (fixed >> kFixedFractionBits));
  }
  result.exponent = static_cast<std::int16_t>(exponent);
  return result;
}

ShortText real_to_text(Real6 x, std::int16_t format) {
  const int limited = std::clamp<int>(format, -kMostSignificant, kMostSignificant);
  const RealDigits all = real_digits(x);
  if (limited >= 0) {
    return fixed_form(real_sign(x), keep_digits(all, limited + all.exponent + 1), limited);
  }
  return scientific_form(real_sign(x), keep_digits(all, -limited), -limited);
}
