// Six-byte real arithmetic. Every operation works on W, a 48-bit working value
// that holds the 40-bit significand with 8 guard bits below it, and ends in
// round_and_pack. Bytes are read and written only through the accessors of
// the header.
#include "console/real6.h"

#include <bit>

#include "console/frame.h"

namespace {

__extension__ using Uint128 = unsigned __int128;

constexpr int kGuardBits = 8;
constexpr std::uint64_t kWorkingTop = std::uint64_t{1} << 47;  // set in a normalised W
constexpr std::uint64_t kWorkingLimit = std::uint64_t{1} << 48;
constexpr std::uint64_t kFirstGuardBit = std::uint64_t{1} << (kGuardBits - 1);
constexpr int kExponentBias = 129;
constexpr int kLargestExponent = 255;
// Exponent bytes further apart than this: the smaller operand is below half
// a unit of the larger one's last place, and the sum is the larger one.
constexpr int kAddReach = 40;

constexpr Real6 kZero{};

// --- Raise point ---

// Every error of the real operations stops the program here, at the place
// of the program's call.
[[noreturn]] void raise_real_error(std::uint16_t code, CodePlace place) { run_error(code, place); }

Real6 checked(RealResult result, CodePlace place) {
  if (result.overflow) [[unlikely]] raise_real_error(kRealOverflow, place);
  return result.value;
}

// --- Shift primitives ---

// W of a nonzero operand: its significand, guard bits clear.
std::uint64_t working_of(Real6 x) { return real_significand(x) << kGuardBits; }

// w / 2^count, the bits shifted out dropped; count from 0 to 63.
std::uint64_t shift_right_dropping(std::uint64_t w, int count) {
  return w >> static_cast<unsigned>(count);
}

// The upper 48 bits of the 96-bit product of two working values, every carry
// from the lower half included.
std::uint64_t product_upper(std::uint64_t a, std::uint64_t b) {
  return static_cast<std::uint64_t>((Uint128{a} * b) >> 48);
}

// floor(n x 2^41 / d) for n < 2^40 and 2^39 <= d < 2^40, in two exact steps
// of 64-bit division: 20 quotient bits, then 21 more from the remainder.
std::uint64_t quotient_shifted_41(std::uint64_t n, std::uint64_t d) {
  const std::uint64_t high = (n << 20) / d;
  const std::uint64_t remainder = (n << 20) % d;
  return high << 21 | (remainder << 21) / d;
}

// --- Rounding and packing ---

// The last step of every operation, on a normalised W: adds half of the last
// place (a first guard bit of 1 rounds the magnitude up), then packs. An
// exponent of 0 or below gives zero, one above 255 an overflow.
RealResult round_and_pack(bool negative, int exponent, std::uint64_t w) {
  w += kFirstGuardBit;
  if (w >= kWorkingLimit) {
    w = kWorkingTop;
    ++exponent;
  }
  if (exponent <= 0) return {kZero, false};
  if (exponent > kLargestExponent) return {kZero, true};
  return {real_pack(negative, static_cast<std::uint8_t>(exponent),
                    (w >> kGuardBits) & kRealFractionMask),
          false};
}

// Doubles W until its top bit is set. Returns false when the exponent falls
// to 0 on the way: the value is then below the range and becomes zero.
bool normalise(int& exponent, std::uint64_t& w) {
  while ((w & kWorkingTop) == 0) {
    w <<= 1;
    if (--exponent == 0) return false;
  }
  return true;
}

// --- Magnitude helpers of the addition ---

// Operands of one sign: the sum of the working values, carried into the
// exponent when it reaches 2^48.
RealResult add_magnitudes(bool negative, int exponent, std::uint64_t larger, std::uint64_t smaller) {
  std::uint64_t w = larger + smaller;
  if (w >= kWorkingLimit) {
    w >>= 1;
    ++exponent;
  }
  return round_and_pack(negative, exponent, w);
}

// Operands of different signs: the greater working value less the other, with
// the sign of the greater. The bits of the smaller operand dropped by its
// alignment are lost before the subtraction.
RealResult subtract_magnitudes(Real6 larger, Real6 smaller, int exponent, std::uint64_t w_larger,
                               std::uint64_t w_smaller) {
  const bool smaller_wins = w_smaller >= w_larger;
  std::uint64_t w = smaller_wins ? w_smaller - w_larger : w_larger - w_smaller;
  if (w == 0) return {kZero, false};
  if (!normalise(exponent, w)) return {kZero, false};
  return round_and_pack(real_sign(smaller_wins ? smaller : larger), exponent, w);
}

}  // namespace

Real6 real_from_int(std::int32_t n) {
  if (n == 0) return kZero;
  const std::uint32_t m = n < 0 ? 0U - static_cast<std::uint32_t>(n) : static_cast<std::uint32_t>(n);
  const int top = static_cast<int>(std::bit_width(m)) - 1;
  const std::uint64_t fraction = (std::uint64_t{m} << (39 - top)) & kRealFractionMask;
  return real_pack(n < 0, static_cast<std::uint8_t>(kExponentBias + top), fraction);
}

RealResult real_add_core(Real6 a, Real6 b) {
  if (real_exponent(b) == 0) return {a, false};
  if (real_exponent(a) == 0) return {b, false};
  const bool a_larger = real_exponent(a) >= real_exponent(b);
  const Real6 larger = a_larger ? a : b;
  const Real6 smaller = a_larger ? b : a;
  const int distance = real_exponent(larger) - real_exponent(smaller);
  if (distance > kAddReach) return {larger, false};
  const std::uint64_t w_larger = working_of(larger);
  const std::uint64_t w_smaller = shift_right_dropping(working_of(smaller), distance);
  const int exponent = real_exponent(larger);
  if (real_sign(larger) == real_sign(smaller)) {
    return add_magnitudes(real_sign(larger), exponent, w_larger, w_smaller);
  }
  return subtract_magnitudes(larger, smaller, exponent, w_larger, w_smaller);
}

RealResult real_sub_core(Real6 a, Real6 b) { return real_add_core(a, real_negate(b)); }

RealResult real_mul_core(Real6 a, Real6 b) {
  if (real_exponent(a) == 0 || real_exponent(b) == 0) return {kZero, false};
  std::uint64_t w = product_upper(working_of(a), working_of(b));
  int exponent = real_exponent(a) + real_exponent(b) - 128;
  if ((w & kWorkingTop) == 0) {
    w <<= 1;
    --exponent;
  }
  return round_and_pack(real_sign(a) != real_sign(b), exponent, w);
}

RealResult real_div_core(Real6 a, Real6 b) {
  if (real_exponent(a) == 0) return {kZero, false};
  std::uint64_t w = quotient_shifted_41(real_significand(a), real_significand(b)) << 6;
  int exponent = real_exponent(a) - real_exponent(b) + kExponentBias;
  if ((w & kWorkingTop) == 0) {
    w <<= 1;
    --exponent;
  }
  return round_and_pack(real_sign(a) != real_sign(b), exponent, w);
}

Real6 real_add(Real6 a, Real6 b, CodePlace place) { return checked(real_add_core(a, b), place); }

Real6 real_sub(Real6 a, Real6 b, CodePlace place) { return checked(real_sub_core(a, b), place); }

Real6 real_mul(Real6 a, Real6 b, CodePlace place) { return checked(real_mul_core(a, b), place); }

Real6 real_div(Real6 a, Real6 b, CodePlace place) {
  if (real_exponent(b) == 0) [[unlikely]] raise_real_error(kDivisionByZero, place);
  return checked(real_div_core(a, b), place);
}

Real6 real_times_ten(Real6 x) {
  if (real_exponent(x) == 0) return x;
  // W x 5/4, exact: the guard bits of W are clear.
  std::uint64_t w = (working_of(x) >> 2) * 5;
  int exponent = real_exponent(x);
  if (w >= kWorkingLimit) {
    w >>= 1;  // exact: w is a multiple of 2^6
    ++exponent;
  }
  return round_and_pack(false, exponent + 3, w).value;
}

namespace {

// s / 2, by one less in its exponent byte (s is well inside the range).
Real6 halve(Real6 s) {
  return real_pack(real_sign(s), static_cast<std::uint8_t>(real_exponent(s) - 1),
                   real_fraction(s));
}

}  // namespace

Real6 real_sqrt(Real6 x, CodePlace place) {
  if (real_exponent(x) == 0) return x;
  if (real_sign(x)) [[unlikely]] raise_real_error(kInvalidRealOperation, place);
  // Half the unbiased exponent, rounded toward minus infinity (an arithmetic
  // shift), from 64 to 191.
  const int start_exponent = 128 + ((real_exponent(x) - 128) >> 1);
  // Stop once a step changes y by less than about 2^-20 of its size.
  const int threshold = start_exponent - 20;
  Real6 y = real_pack(false, static_cast<std::uint8_t>(start_exponent), real_fraction(x));
  for (;;) {
    const Real6 quotient = real_div_core(x, y).value;
    const Real6 next = halve(real_add_core(quotient, y).value);
    const Real6 change = real_sub_core(next, y).value;
    y = next;
    if (real_exponent(change) < threshold) return y;
  }
}
