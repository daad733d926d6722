// Six-byte real arithmetic. Every operation reads each operand's six bytes
// once, works in registers on W, a 48-bit working value that holds the 40-bit
// significand with 8 guard bits below it, and ends in round_and_pack, whose
// bits become the result's six bytes once, on the way out. Bytes are read and
// written only through the accessors of the header.
#include "console/real6.h"

#include <bit>

#include "console/frame.h"

namespace {

__extension__ using Uint128 = unsigned __int128;

constexpr int kGuardBits = 8;
constexpr std::uint64_t kWorkingTop = std::uint64_t{1} << 47;  // set in a normalised W
constexpr int kWorkingBits = 48;
constexpr std::uint64_t kFirstGuardBit = std::uint64_t{1} << (kGuardBits - 1);
constexpr int kLargestExponent = 255;
// Exponent bytes further apart than this: the smaller operand is below half
// a unit of the larger one's last place, and the sum is the larger one.
constexpr int kAddReach = 40;

// --- Results on their way out ---

// A result as the bits of its six bytes and the overflow indication (the
// bits are then 0 and meaningless). It becomes a Real6 once, at the end of
// the public operation: a six- or seven-byte value assembled on several paths
// would go through memory.
struct Packed {
  std::uint64_t bits;
  bool overflow;
};

constexpr Packed kZero{0, false};
constexpr Packed kOverflowed{0, true};

Packed unchanged(Real6 x) { return {real_bits(x), false}; }

RealResult result_of(Packed result) { return {real_from_bits(result.bits), result.overflow}; }

// --- Raise point ---

// Every error of the real operations stops the program here, at the place
// of the program's call.
[[noreturn]] void raise_real_error(std::uint16_t code, CodePlace place) { run_error(code, place); }

Real6 checked(Packed result, CodePlace place) {
  if (result.overflow) [[unlikely]] raise_real_error(kRealOverflow, place);
  return real_from_bits(result.bits);
}

// --- Unpacking ---

// A nonzero operand taken apart once, from the one read of its six bytes.
struct Unpacked {
  bool negative;
  int exponent;               // the exponent byte, 1 to 255
  std::uint64_t significand;  // 2^39 + fraction
};

Unpacked unpack(Real6 x) { return {real_sign(x), real_exponent(x), real_significand(x)}; }

// --- Shift primitives ---

// W of a nonzero operand: its significand, guard bits clear.
std::uint64_t working_of(const Unpacked& x) { return x.significand << kGuardBits; }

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

// A W whose top bit is bit 47 or 46, made normal: doubled once when bit 47 is
// clear, the exponent one less.
void normalise_once(int& exponent, std::uint64_t& w) {
  const auto doubling = static_cast<int>((w & kWorkingTop) == 0);
  w <<= doubling;
  exponent -= doubling;
}

// A nonzero W made normal by doubling it until its top bit is set. Returns
// false when the exponent falls to 0 on the way: the value is then below the
// range and becomes zero.
bool normalise(int& exponent, std::uint64_t& w) {
  const int doublings = std::countl_zero(w) - std::countl_zero(kWorkingTop);
  if (exponent <= doublings) return false;
  w <<= doublings;
  exponent -= doublings;
  return true;
}

// --- Rounding and packing ---

// The last step of every operation, on a normal W: adds half of the last
// place (a first guard bit of 1 rounds the magnitude up), then packs. An
// exponent of 0 or below gives zero, one above 255 an overflow.
Packed round_and_pack(bool negative, int exponent, std::uint64_t w) {
  w += kFirstGuardBit;
  // Rounding up to 2^48 makes W 2^47 and the exponent one more: the halving
  // leaves the significand 2^40 >> 1, whose fraction is 0.
  const auto carry = static_cast<int>(w >> kWorkingBits);
  w >>= carry;
  exponent += carry;
  if (exponent <= 0) return kZero;
  if (exponent > kLargestExponent) return kOverflowed;
  return {real_pack_bits(negative, static_cast<std::uint8_t>(exponent), w >> kGuardBits), false};
}

// --- Magnitude helpers of the addition ---

// Operands of one sign: the sum of the working values, halved into the
// exponent when it reaches 2^48.
Packed add_magnitudes(bool negative, int exponent, std::uint64_t larger, std::uint64_t smaller) {
  const std::uint64_t w = larger + smaller;
  const auto carry = static_cast<int>(w >> kWorkingBits);
  return round_and_pack(negative, exponent + carry, w >> carry);
}

// Operands of different signs: the greater working value less the other, with
// the sign of the greater. The bits of the smaller operand dropped by its
// alignment are lost before the subtraction.
Packed subtract_magnitudes(const Unpacked& larger, const Unpacked& smaller, std::uint64_t w_larger,
                           std::uint64_t w_smaller) {
  const bool smaller_wins = w_smaller >= w_larger;
  std::uint64_t w = smaller_wins ? w_smaller - w_larger : w_larger - w_smaller;
  int exponent = larger.exponent;
  if (w == 0 || !normalise(exponent, w)) return kZero;
  return round_and_pack(smaller_wins ? smaller.negative : larger.negative, exponent, w);
}

// --- The cores ---

Packed add(Real6 a, Real6 b) {
  if (real_exponent(b) == 0) return unchanged(a);
  if (real_exponent(a) == 0) return unchanged(b);
  const bool a_larger = real_exponent(a) >= real_exponent(b);
  const Unpacked larger = unpack(a_larger ? a : b);
  const Unpacked smaller = unpack(a_larger ? b : a);
  const int distance = larger.exponent - smaller.exponent;
  if (distance > kAddReach) return unchanged(a_larger ? a : b);
  const std::uint64_t w_larger = working_of(larger);
  const std::uint64_t w_smaller = shift_right_dropping(working_of(smaller), distance);
  if (larger.negative == smaller.negative) {
    return add_magnitudes(larger.negative, larger.exponent, w_larger, w_smaller);
  }
  return subtract_magnitudes(larger, smaller, w_larger, w_smaller);
}

Packed multiply(Real6 a, Real6 b) {
  if (real_exponent(a) == 0 || real_exponent(b) == 0) return kZero;
  const Unpacked x = unpack(a), y = unpack(b);
  std::uint64_t w = product_upper(working_of(x), working_of(y));
  int exponent = x.exponent + y.exponent - 128;
  normalise_once(exponent, w);
  return round_and_pack(x.negative != y.negative, exponent, w);
}

// b not zero.
Packed divide(Real6 a, Real6 b) {
  if (real_exponent(a) == 0) return kZero;
  const Unpacked x = unpack(a), y = unpack(b);
  std::uint64_t w = quotient_shifted_41(x.significand, y.significand) << 6;
  int exponent = x.exponent - y.exponent + kRealExponentBias;
  normalise_once(exponent, w);
  return round_and_pack(x.negative != y.negative, exponent, w);
}

}  // namespace

Real6 real_from_int(std::int32_t n) {
  if (n == 0) return Real6{};
  const std::uint32_t m = n < 0 ? 0U - static_cast<std::uint32_t>(n) : static_cast<std::uint32_t>(n);
  const int top = static_cast<int>(std::bit_width(m)) - 1;
  const std::uint64_t fraction = std::uint64_t{m} << (kRealFractionBits - top);
  return real_pack(n < 0, static_cast<std::uint8_t>(kRealExponentBias + top), fraction);
}

RealResult real_add_core(Real6 a, Real6 b) { return result_of(add(a, b)); }

RealResult real_sub_core(Real6 a, Real6 b) { return result_of(add(a, real_negate(b))); }

RealResult real_mul_core(Real6 a, Real6 b) { return result_of(multiply(a, b)); }

RealResult real_div_core(Real6 a, Real6 b) { return result_of(divide(a, b)); }

Real6 real_add(Real6 a, Real6 b, CodePlace place) { return checked(add(a, b), place); }

Real6 real_sub(Real6 a, Real6 b, CodePlace place) { return checked(add(a, real_negate(b)), place); }

Real6 real_mul(Real6 a, Real6 b, CodePlace place) { return checked(multiply(a, b), place); }

Real6 real_div(Real6 a, Real6 b, CodePlace place) {
  if (real_exponent(b) == 0) [[unlikely]] raise_real_error(kDivisionByZero, place);
  return checked(divide(a, b), place);
}

Real6 real_times_ten(Real6 x) {
  if (real_exponent(x) == 0) return x;
  const Unpacked magnitude = unpack(x);
  // W x 5/4, exact: the guard bits of W are clear. Reaching 2^48 it is
  // halved, exactly too, being a multiple of 2^6.
  const std::uint64_t w = (working_of(magnitude) >> 2) * 5;
  const auto carry = static_cast<int>(w >> kWorkingBits);
  return real_from_bits(round_and_pack(false, magnitude.exponent + carry + 3, w >> carry).bits);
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
    const Real6 quotient = real_from_bits(divide(x, y).bits);
    const Real6 next = halve(real_from_bits(add(quotient, y).bits));
    const Real6 change = real_from_bits(add(next, real_negate(y)).bits);
    y = next;
    if (real_exponent(change) < threshold) return y;
  }
}
