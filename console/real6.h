// Six-byte reals: a base-2 floating-point number with a 40-bit significand,
// computed with integer arithmetic only, bit for bit.
#pragma once

#include <cstdint>

#include "console/types.h"

// Bytes in memory order: 0 the exponent byte (bias 129, 0 = zero), 1-4 and
// the low 7 bits of 5 the fraction (least significant first), bit 7 of byte 5
// the sign.
struct Real6 {
  std::uint8_t bytes[6];
};

// A core result: the value, and whether the exponent would pass 255.
struct RealResult {
  Real6 value;
  bool overflow;
};

Real6 real_from_int(std::int32_t n);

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

// 10 times the magnitude of x.
Real6 real_times_ten(Real6 x);
// The square root by Newton's iteration; 207 at place for a negative x.
Real6 real_sqrt(Real6 x, CodePlace place);
