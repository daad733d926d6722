// Six-byte real arithmetic against tables of bytes: encodings, the cases at
// the edges of the range, the error stops, subtraction of operands far apart
// and the square root.
#include <gtest/gtest.h>

#include "console/real6.h"
#include "tests/support/memory_host.h"
#include "tests/unit/real6_testing.h"

namespace {

// The exponent byte comes first and is biased by 129, so 0x81 means 2^0. The top bit of the last
// byte is the sign, and the other 39 bits are the fraction below an implied leading 1. An exponent
// byte of 0 means zero, whatever the other bytes hold.
const Real6 kZero = hex("00 00 00 00 00 00");
const Real6 kOne = hex("81 00 00 00 00 00");
// All fraction bits set under exponent 255: (2 - 2^-39) x 2^126.
const Real6 kLargest = hex("FF FF FF FF FF 7F");
// Exponent byte 1 with a clear fraction: 2^-128.
const Real6 kSmallest = hex("01 00 00 00 00 00");

// 10 is 1.25 x 2^3, so its exponent byte is 129 + 3 = 0x84 and its fraction .25 is bit 0x20 of the
// last byte. 2147483647 needs 30 fraction bits, which leaves the lowest nine of the 39 clear.
TEST(RealEncoding, IntegersConvertExactly) {
  struct Case {
    std::int32_t n;
    const char* bytes;
  };
  for (const Case& c : {Case{1, "81 00 00 00 00 00"}, Case{-1, "81 00 00 00 00 80"},
                        Case{4, "83 00 00 00 00 00"}, Case{10, "84 00 00 00 00 20"},
                        Case{100, "87 00 00 00 00 48"}, Case{-32768, "90 00 00 00 00 80"},
                        Case{32767, "8F 00 00 00 FE 7F"}, Case{-2147483647 - 1, "A0 00 00 00 00 80"},
                        Case{2147483647, "9F 00 FE FF FF 7F"}, Case{0, "00 00 00 00 00 00"}}) {
    EXPECT_EQ(real_from_int(c.n), hex(c.bytes)) << c.n;
  }
}

TEST(RealEncoding, FractionsAndFieldAccessors) {
  EXPECT_EQ(ratio(1, 2), hex("80 00 00 00 00 00"));
  EXPECT_EQ(ratio(3, 4), hex("80 00 00 00 00 40"));
  EXPECT_EQ(ratio(-3, 4), hex("80 00 00 00 00 C0"));
  // The bytes differ from one another so that a swapped order would show. The fraction is read
  // with byte 1 lowest, and the sign bit is taken out of 0x85, leaving 0x05.
  const Real6 x = hex("9A 01 02 03 04 85");
  EXPECT_EQ(real_exponent(x), 0x9A);
  EXPECT_TRUE(real_sign(x));
  EXPECT_EQ(real_fraction(x), 0x05'0403'0201U);
  EXPECT_EQ(real_pack(true, 0x9A, 0x05'0403'0201U), x);
  EXPECT_EQ(real_negate(x), hex("9A 01 02 03 04 05"));
}

// The cores report overflow as a flag instead of stopping the program, which lets one table drive
// them all.
struct CoreCase {
  const char* name;
  RealResult (*core)(Real6, Real6);
  Real6 a, b;
  Real6 result;
  bool overflow;
};

// Half a unit in the last place of 1 is 2^-40, exponent byte 0x59, and such a tie rounds up. From
// 41 apart the smaller operand is ignored, even -1.5 x 2^-41. For the largest value, 0xD7 is again
// 40 below 0xFF: the tie rounds up, carries through every fraction bit and needs exponent 256.
TEST(RealCores, EdgesOfTheRange) {
  const Real6 two = real_from_int(2);
  const Real6 half = ratio(1, 2);
  // A zero by its exponent byte although other bits are set. Addition hands back an operand
  // unchanged, so these bits survive in the sum of two zeros, while products and quotients give
  // all-zero bytes.
  const Real6 garbage_zero = hex("00 12 34 56 78 9A");
  const CoreCase cases[] = {
      {"1 + -1", real_add_core, kOne, real_from_int(-1), kZero, false},
      {"1 + 2^-40 ties up", real_add_core, kOne, hex("59 00 00 00 00 00"),
       hex("81 01 00 00 00 00"), false},
      {"1 + 2^-41 is 41 apart", real_add_core, kOne, hex("58 00 00 00 00 00"), kOne, false},
      {"41 apart, nearly half a unit", real_add_core, kOne, hex("58 FF FF FF FF 7F"), kOne, false},
      {"41 apart, other sign", real_add_core, kOne, hex("58 00 00 00 00 C0"), kOne, false},
      {"zero b returns a", real_add_core, hex("93 AA BB CC DD EE"), garbage_zero,
       hex("93 AA BB CC DD EE"), false},
      {"zero a returns b", real_add_core, garbage_zero, kOne, kOne, false},
      {"two zeros give a", real_add_core, garbage_zero, kZero, garbage_zero, false},
      {"largest + largest", real_add_core, kLargest, kLargest, kZero, true},
      {"rounding carries past 255", real_add_core, kLargest, hex("D7 00 00 00 00 00"), kZero,
       true},
      {"largest - -largest", real_sub_core, kLargest, real_negate(kLargest), kZero, true},
      {"cancellation below the range", real_sub_core, hex("01 01 00 00 00 00"), kSmallest, kZero,
       false},
      {"largest x 2", real_mul_core, kLargest, two, kZero, true},
      {"smallest x 0.5", real_mul_core, kSmallest, half, kZero, false},
      {"zero x largest", real_mul_core, garbage_zero, kLargest, kZero, false},
      {"product just below the range", real_mul_core, hex("01 FF FF FF FF 7F"), half, kZero,
       false},
      {"product just inside the range", real_mul_core, hex("01 FF FF FF FF 7F"),
       hex("80 01 00 00 00 00"), kSmallest, false},
      {"largest / 0.5", real_div_core, kLargest, half, kZero, true},
      {"smallest / 2", real_div_core, kSmallest, two, kZero, false},
      {"zero / 2", real_div_core, garbage_zero, two, kZero, false},
      {"-1 / 3", real_div_core, real_from_int(-1), real_from_int(3), hex("7F AB AA AA AA AA"),
       false},
  };
  for (const CoreCase& c : cases) {
    const RealResult r = c.core(c.a, c.b);
    EXPECT_EQ(r.overflow, c.overflow) << c.name;
    // On overflow the value has no meaning, so kZero in those rows only fills the field.
    if (!c.overflow) {
      EXPECT_EQ(r.value, c.result) << c.name;
    }
  }
}

// Operands of different signs whose exponent bytes are 9 or more apart: the
// bits of the smaller one dropped by its alignment change the last place, so
// the result is not the exact difference rounded (shown beside it).
TEST(RealCores, SubtractionOfOperandsFarApartFollowsTheWorkingValue) {
  // In the first row the exponents are 9 apart. In units of the smaller operand the exact
  // difference is 2^48 - 2^39 - 129. Scaled down by 256 to 40 bits, that is 2^40 - 2^31 - 0.504,
  // whose nearest integer is 2^40 - 2^31 - 1; the core gives 2^40 - 2^31, one unit higher.
  struct Case {
    const char* a;
    const char* b;
    const char* result;
    const char* exact_rounded;
  };
  for (const Case& c : {
           Case{"81 00 00 00 00 00", "78 81 00 00 00 80", "80 00 00 00 80 7F",
                "80 FF FF FF 7F 7F"},
           Case{"81 00 00 00 00 00", "6D 48 0B 44 68 D1", "80 F8 D2 E5 FF 7F",
                "80 F7 D2 E5 FF 7F"},
           Case{"81 00 00 00 00 00", "59 3E 7E 6C 25 C0", "80 FF FF FF FF 7F",
                "80 FE FF FF FF 7F"},
       }) {
    const RealResult sum = real_add_core(hex(c.a), hex(c.b));
    EXPECT_EQ(sum.value, hex(c.result)) << c.a << " + " << c.b;
    // The same through the subtraction core, and with both signs flipped.
    EXPECT_EQ(real_sub_core(hex(c.a), real_negate(hex(c.b))).value, hex(c.result));
    // The operands also change places here, so the smaller one comes first and the result must not
    // depend on the order.
    EXPECT_EQ(real_add_core(real_negate(hex(c.b)), real_negate(hex(c.a))).value,
              real_negate(hex(c.result)));
    // The exact difference, as a 41-bit integer count of 2^(e_b - 168).
    const int apart = real_exponent(hex(c.a)) - real_exponent(hex(c.b));
    // The shift needs 128 bits: in the last row the exponents are 40 apart, which moves the 40-bit
    // significand up to 2^79.
    const Uint128 exact = (Uint128{real_significand(hex(c.a))} << apart) -
                          real_significand(hex(c.b));
    EXPECT_EQ(round_exact(false, exact, real_exponent(hex(c.b)) - 168).value,
              hex(c.exact_rounded));
  }
}

// The sign is dropped, so -3 gives 30. A zero comes back with its bytes untouched, stray bits
// included.
TEST(RealTimesTen, IsTheMagnitudeTimesTen) {
  EXPECT_EQ(real_times_ten(kOne), real_from_int(10));
  EXPECT_EQ(real_times_ten(real_from_int(-3)), real_from_int(30));
  EXPECT_EQ(real_times_ten(real_from_int(9)), real_from_int(90));  // carries into the exponent
  EXPECT_EQ(real_times_ten(hex("00 12 34 56 78 9A")), hex("00 12 34 56 78 9A"));
}

// Each call is stored unrun, because it must be made inside run_program, which catches the stop
// and returns its code and message.
struct ErrorCase {
  const char* name;
  std::function<void()> call;
  int code;
  const char* message;
};

// The last argument of each checked operation is the place that its message prints, as two groups
// of four hexadecimal digits. Each case passes a different place, so a message cannot match
// another case's.
TEST(RealErrors, StopAtThePlaceOfTheCall) {
  const Real6 five = real_from_int(5);
  const ErrorCase cases[] = {
      {"add overflow", [] { real_add(kLargest, kLargest, {0x0000, 0x0101}); }, 205,
       "Runtime error 205 at 0000:0101.\r\n"},
      {"sub overflow", [] { real_sub(kLargest, real_negate(kLargest), {0x0000, 0x0102}); }, 205,
       "Runtime error 205 at 0000:0102.\r\n"},
      {"mul overflow", [] { real_mul(kLargest, real_from_int(2), {0x0001, 0x0103}); }, 205,
       "Runtime error 205 at 0001:0103.\r\n"},
      {"div overflow", [] { real_div(kLargest, ratio(1, 2), {0x0000, 0x0104}); }, 205,
       "Runtime error 205 at 0000:0104.\r\n"},
      {"5 / 0", [&] { real_div(five, kZero, {0x0001, 0x0002}); }, 200,
       "Runtime error 200 at 0001:0002.\r\n"},
      {"0 / 0", [] { real_div(kZero, kZero, {0x0000, 0x0105}); }, 200,
       "Runtime error 200 at 0000:0105.\r\n"},
      {"largest / a zero with fraction bits", [] {
         // Only the exponent byte decides that the divisor is zero, and this is tested ahead of
         // overflow: the stop is 200, not 205.
         real_div(kLargest, hex("00 FF FF FF FF FF"), {0x0000, 0x0106});
       }, 200, "Runtime error 200 at 0000:0106.\r\n"},
      {"sqrt -1", [] { real_sqrt(real_from_int(-1), {0x0000, 0x0107}); }, 207,
       "Runtime error 207 at 0000:0107.\r\n"},
  };
  for (const ErrorCase& c : cases) {
    // A new host for each case, so that nothing carries over from the run that was just stopped.
    MemoryHost host;
    const ProgramEnded ended = run_program(host, c.call);
    EXPECT_EQ(ended.code, c.code) << c.name;
    EXPECT_EQ(ended.message, c.message) << c.name;
  }
}

// Half of 2^-128 lies below the range and quietly becomes zero. Since the variables also start as
// zero, the exit code 0 is what shows that all three calls returned.
TEST(RealErrors, UnderflowAndCheckedResultsInRangeDoNotStop) {
  MemoryHost host;
  Real6 product{}, quotient{}, sum{};
  const ProgramEnded ended = run_program(host, [&] {
    product = real_mul(kSmallest, ratio(1, 2), {0, 1});
    quotient = real_div(kSmallest, real_from_int(2), {0, 2});
    sum = real_add(kLargest, real_negate(kLargest), {0, 3});
  });
  EXPECT_EQ(ended.code, 0);
  EXPECT_EQ(product, kZero);
  EXPECT_EQ(quotient, kZero);
  EXPECT_EQ(sum, kZero);
}

// The root's exponent is half of the operand's, rounded down. In the first row 0x66 stands for
// 2^-27, half of that rounds to -14, and 129 - 14 = 0x73. A zero is returned as it is, so its sign
// bit does not count as a negative operand.
TEST(RealSqrt, PinnedRoots) {
  struct Case {
    const char* x;
    const char* root;
  };
  for (const Case& c : {
           // Each differs in its last place from what a start exponent rounded
           // toward zero, or a stop threshold one off, would give.
           Case{"66 50 A4 A3 A6 06", "73 B2 E4 A6 A9 39"},
           Case{"A8 0E D6 10 58 66", "94 A2 75 5A D5 72"},
           Case{"4C CB DA 9E 3B 0F", "66 B1 D0 E7 7C 3F"},
           Case{"76 FD 43 62 8A 0B", "7B 70 EC EF 00 3D"},
           Case{"21 42 EB AE 56 0C", "51 01 1F 03 07 06"},
           Case{"7F C0 1C C1 5F 6E", "80 89 A3 2E AD 2E"},
           Case{"82 00 00 00 00 00", "81 FA 33 F3 04 35"},  // 2: the nearest
           Case{"82 00 00 00 00 40", "81 C3 42 D7 B3 5D"},  // 3: one above the nearest
           Case{"83 00 00 00 00 00", "82 00 00 00 00 00"},  // 4
           Case{"84 00 00 00 00 10", "82 00 00 00 00 40"},  // 9
           Case{"7F 00 00 00 00 00", "80 00 00 00 00 00"},  // 0.25
           Case{"00 00 00 00 00 00", "00 00 00 00 00 00"},
           Case{"00 00 00 00 00 80", "00 00 00 00 00 80"},  // a zero with its sign bit set
       }) {
    EXPECT_EQ(real_sqrt(hex(c.x), {0, 1}), hex(c.root)) << c.x;
  }
}

}  // namespace
