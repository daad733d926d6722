// The decimal text form of six-byte reals: the powers of ten, the twelve
// digits against an exact decimal expansion, and the strings write_real puts
// through the console output.
#include <gtest/gtest.h>

#include <string>

#include "console/frame.h"
#include "console/real6.h"
#include "console/real6_text.h"
#include "console/window.h"
#include "console/write.h"
#include "tests/support/memory_host.h"
#include "tests/support/real6_model.h"
#include "tests/unit/real6_testing.h"

namespace {

std::string digits_of(const RealDigits& d) { return {d.digits, d.digits + 12}; }

TEST(TenPowers, EachIsTheNearestRealToItsPowerOfTen) {
  Uint128 power = 1;
  for (int i = 0; i < 10; ++i, power *= 10'000) {
    EXPECT_EQ(TEN_POWERS[i], round_exact(false, power, 0).value) << "10^" << 4 * i;
  }
  EXPECT_EQ(TEN_POWERS[1], hex("8E 00 00 00 40 1C"));
}

TEST(TenPowers, ScalingIsExactWhileThePowerIs) {
  Uint128 power = 1;
  for (int k = 0; k <= 17; ++k, power *= 10) {
    const Real6 exact = round_exact(false, power, 0).value;
    EXPECT_EQ(real_scale10(hex("81 00 00 00 00 00"), k), exact) << k;
    EXPECT_EQ(real_scale10(exact, -k), hex("81 00 00 00 00 00")) << k;
  }
}

TEST(RealDigits, ZeroAndTheEndsOfTheRange) {
  struct Case {
    const char* x;
    const char* digits;
    int exponent;
  };
  for (const Case& c : {Case{"00 00 00 00 00 00", "000000000000", 0},
                        Case{"00 00 00 00 00 80", "000000000000", 0},
                        Case{"81 00 00 00 00 80", "100000000000", 0},
                        Case{"01 00 00 00 00 00", "293873587705", -39},
                        Case{"FF FF FF FF FF 7F", "170141183460", 38}}) {
    const RealDigits d = real_digits(hex(c.x));
    EXPECT_EQ(digits_of(d), c.digits) << c.x;
    EXPECT_EQ(d.exponent, c.exponent) << c.x;
  }
}

// Two checks. The first pins the system's own steps, so it restates them: the
// twelve digits are those of |x| scaled into [1, 10) by the estimate of its
// decimal exponent from the binary one, and once more by ten when that leaves
// it below 1: exactly the leading digits of that Real6, truncated. The second
// is independent of those steps: the digits stay within 7 units of their last
// place of |x| itself, by its exact decimal expansion (the scaling rounds at
// most six times, by at most 2^-40 each).
TEST(RealDigits, AreTheExactLeadingDigitsOfTheScaledValue) {
  RealSource source(8);
  for (int i = 0; i < 100000; ++i) {
    const Real6 x = source.any();
    const RealDigits d = real_digits(x);

    int exponent = std::max(((real_exponent(x) - 128) * 77 + 5) >> 8, -38);
    Real6 y = real_scale10(real_magnitude(x), -exponent);
    if (real_exponent(y) < 129) {
      y = real_times_ten(y);
      --exponent;
    }
    const Decimal scaled = exact_decimal(y);
    ASSERT_EQ(scaled.exponent, 0) << to_hex(x);
    ASSERT_EQ(digits_of(d), std::string(scaled.digits, 12)) << to_hex(x);
    ASSERT_EQ(d.exponent, exponent) << to_hex(x);

    // Both in units of the 19th digit of |x|.
    const Decimal exact = exact_decimal(x);
    const int apart = d.exponent - exact.exponent;
    ASSERT_LE(apart < 0 ? -apart : apart, 1) << to_hex(x);
    std::int64_t unit = 10'000'000;  // 10^(7 + apart)
    if (apart < 0) unit /= 10;
    if (apart > 0) unit *= 10;
    const auto written = static_cast<Int128>(leading(d.digits, 12)) * unit;
    const auto difference = written - static_cast<Int128>(leading(exact.digits, 19));
    ASSERT_LE(difference < 0 ? -difference : difference, 7 * unit) << to_hex(x);
  }
}

struct TextCase {
  Real6 value;
  std::int16_t width, decimals;
  const char* text;
};

std::string written(const TextCase& c) {
  MemoryHost host;
  run_program(host, [&] {
    write_real(c.value, c.width, c.decimals);
    write_end();
  });
  return host.transcript;
}

TEST(WriteReal, FixedAndScientificForms) {
  const Real6 largest = hex("FF FF FF FF FF 7F");
  const Real6 smallest = hex("01 00 00 00 00 00");
  const Real6 one = real_from_int(1);
  const Real6 two_to_40 = real_mul_core(real_from_int(1 << 20), real_from_int(1 << 20)).value;
  const TextCase cases[] = {
      // Fixed form: decimal rounding half up on the next of the twelve digits.
      {ratio(3, 8), 0, 2, "0.38"},
      {ratio(-3, 8), 0, 2, "-0.38"},
      {ratio(5, 2), 0, 0, "3"},
      {ratio(1, 2), 0, 0, "1"},
      {real_from_int(-2), 0, 0, "-2"},
      {ratio(9996, 1000), 0, 2, "10.00"},  // the increase passes the first digit
      {ratio(199, 2), 0, 0, "99"},  // 99.5 scales to 9.94999999999...
      {ratio(996, 10000), 0, 2, "0.10"},
      {ratio(-1, 1000), 0, 2, "-0.00"},  // the sign of the value, not of the digits
      {ratio(1, 3), 0, 4, "0.3333"},
      {ratio(2, 3), 0, 4, "0.6667"},
      {ratio(45, 1000), 0, 1, "0.0"},  // no digit kept, none rounded
      {ratio(123, 100000), 0, 4, "0.0012"},
      {hex("00 00 00 00 00 00"), 0, 2, "0.00"},
      {hex("00 00 00 00 00 80"), 0, 2, "-0.00"},
      {real_from_int(1234), 0, 4, "1234.0000"},
      {two_to_40, 0, 0, "1099511627800"},  // 11 significant digits, then 0
      {TEN_POWERS[5], 0, 2, "100000000000000000000.00"},
      {largest, 0, 2, "170141183460000000000000000000000000000.00"},
      {smallest, 0, 2, "0.00"},
      {one, 0, 15, "1.00000000000"},  // 11 decimals at most
      {hex("81 FA 33 F3 04 35"), 0, 11, "1.41421356240"},
      {hex("82 80 35 7B F0 23"), 0, 11, "2.56155281280"},
      {one, 8, 2, "    1.00"},
      {one, -5, 2, "1.00"},
      // Scientific form, width - 6 significant digits, 2 to 11.
      {one, 0, -1, " 1.0E+00"},
      {hex("00 00 00 00 00 00"), 0, -1, " 0.0E+00"},
      {hex("00 00 00 00 00 80"), 0, -1, "-0.0E+00"},
      {ratio(-3, 2), 17, -1, "-1.5000000000E+00"},
      {one, 20, -1, "    1.0000000000E+00"},
      {ratio(123456, 1000), 10, -1, " 1.235E+02"},
      {ratio(996, 100), 8, -1, " 1.0E+01"},  // the increase passes the first digit
      {ratio(123, 100000), 9, -1, " 1.23E-03"},
      {smallest, 0, -1, " 2.9E-39"},
      {largest, 0, -1, " 1.7E+38"},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(written(c), c.text) << to_hex(c.value) << " width " << c.width << " decimals "
                                  << c.decimals;
  }
}

TEST(WriteReal, AppendsNothingWhileAnInputResultIsPending) {
  MemoryHost host;
  run_program(host, [] {
    run_state.pending_io = 106;
    write_real(real_from_int(1), 8, 2);
    run_state.pending_io = 0;
    write_end();
  });
  EXPECT_EQ(host.transcript, "");
}

TEST(RealToText, FormatBeyondElevenCountsAsElevenAndOneDigitHasNoPoint) {
  const Real6 third = ratio(1, 3);
  EXPECT_EQ(std::string(real_to_text(third, -1).view()), " 3E-01");
  EXPECT_EQ(std::string(real_to_text(third, 40).view()), "0.33333333333");
  EXPECT_EQ(std::string(real_to_text(third, -40).view()), " 3.3333333333E-01");
  EXPECT_EQ(std::string(real_to_text(third, -32768).view()), " 3.3333333333E-01");
}

}  // namespace
