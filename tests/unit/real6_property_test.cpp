// Six-byte real arithmetic against exact arithmetic on 128-bit integers, over
// seeded random operands across the whole exponent range.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>

#include "console/real6.h"
#include "tests/support/real6_model.h"
#include "tests/unit/real6_testing.h"

namespace {

constexpr int kOperands = 100000;

testing::AssertionResult same(RealResult actual, RealResult expected, Real6 a, Real6 b) {
  if (actual.overflow == expected.overflow &&
      (actual.overflow || actual.value == expected.value)) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure()
         << to_hex(a) << " with " << to_hex(b) << " gives " << to_hex(actual.value)
         << (actual.overflow ? " (overflow)" : "") << ", exact rounded "
         << to_hex(expected.value) << (expected.overflow ? " (overflow)" : "");
}

// a + b and a - (-b) against the exact sum, over seeded operands: b's
// exponent byte at most spread from a's, its sign a's or, with
// opposite_signs, the other.
void check_sums(std::uint64_t seed, int spread, bool opposite_signs) {
  RealSource source(seed);
  for (int i = 0; i < kOperands; ++i) {
    const Real6 a = source.any();
    const int exponent = std::clamp(real_exponent(a) + source.uniform(-spread, spread), 1, 255);
    const Real6 b = source.with_exponent(exponent, real_sign(a) != opposite_signs);
    ASSERT_TRUE(same(real_add_core(a, b), exact_sum(a, b), a, b));
    ASSERT_TRUE(same(real_sub_core(a, real_negate(b)), exact_sum(a, b), a, b));
  }
}

TEST(RealProperty, AdditionOfEqualSignsIsTheExactSumRounded) {
  check_sums(1, 44, false);  // mostly near in exponent, so that the operands overlap
}

// Up to 8 apart, no bit of the smaller operand is dropped by its alignment,
// so the difference too is exact before it is rounded.
TEST(RealProperty, DifferenceOfNearOperandsIsTheExactDifferenceRounded) {
  check_sums(2, 8, true);
}

// The second exponent chosen so that the result's exponent lands anywhere
// from just below the range to just above it.
TEST(RealProperty, ProductIsTheExactProductRounded) {
  RealSource source(3);
  for (int i = 0; i < kOperands; ++i) {
    const Real6 a = source.any();
    const int target = source.uniform(-3, 258);
    const int exponent = std::clamp(target - real_exponent(a) + 128, 1, 255);
    const Real6 b = source.with_exponent(exponent, source.uniform(0, 1) == 1);
    ASSERT_TRUE(same(real_mul_core(a, b), exact_product(a, b), a, b));
  }
}

TEST(RealProperty, QuotientIsTheExactQuotientRounded) {
  RealSource source(4);
  for (int i = 0; i < kOperands; ++i) {
    const Real6 a = source.any();
    const int target = source.uniform(-3, 258);
    const int exponent = std::clamp(real_exponent(a) - target + 129, 1, 255);
    const Real6 b = source.with_exponent(exponent, source.uniform(0, 1) == 1);
    ASSERT_TRUE(same(real_div_core(a, b), exact_quotient(a, b), a, b));
  }
}

TEST(RealProperty, TimesTenIsTheExactTenfoldOfTheMagnitudeRounded) {
  RealSource source(5);
  for (int i = 0; i < kOperands; ++i) {
    const Real6 x = source.with_exponent(source.uniform(1, 251), source.uniform(0, 1) == 1);
    const RealResult expected =
        round_exact(false, Uint128{real_significand(x)} * 10, real_exponent(x) - 168);
    ASSERT_EQ(real_times_ten(x), expected.value) << to_hex(x);
  }
}

TEST(RealProperty, IntegersConvertExactly) {
  RealSource source(6);
  for (int i = 0; i < kOperands; ++i) {
    const auto n = static_cast<std::int32_t>(source.random() >> source.uniform(0, 63));
    const Real6 x = real_from_int(n);
    if (n == 0) {
      ASSERT_EQ(x, Real6{});
      continue;
    }
    const std::uint64_t magnitude = n < 0 ? 0 - static_cast<std::uint64_t>(std::int64_t{n})
                                          : static_cast<std::uint64_t>(n);
    ASSERT_EQ(real_sign(x), n < 0) << n;
    ASSERT_EQ(real_significand(x) >> (168 - real_exponent(x)), magnitude) << n;
    ASSERT_EQ(real_significand(x) & ((std::uint64_t{1} << (168 - real_exponent(x))) - 1), 0U)
        << n;
  }
}

// The root is within one unit of its last place of the exact root:
// (M - 1)^2 < x < (M + 1)^2 with both sides counted in units of 2^(2e - 336).
TEST(RealProperty, SquareRootIsWithinOneUnitOfTheExactRoot) {
  RealSource source(7);
  for (int i = 0; i < kOperands; ++i) {
    const Real6 x = source.with_exponent(source.uniform(1, 255), false);
    const Real6 root = real_sqrt(x, {0, 1});
    const int shift = real_exponent(x) - 2 * real_exponent(root) + 168;
    ASSERT_GE(shift, 0) << to_hex(x);
    const Uint128 scaled = Uint128{real_significand(x)} << shift;
    const Uint128 m = real_significand(root);
    ASSERT_LT((m - 1) * (m - 1), scaled) << to_hex(x) << " -> " << to_hex(root);
    ASSERT_GT((m + 1) * (m + 1), scaled) << to_hex(x) << " -> " << to_hex(root);
  }
}

}  // namespace
