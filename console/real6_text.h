// The decimal text form of six-byte reals.
#pragma once

#include <cstdint>

#include "console/real6.h"
#include "console/types.h"

// Entry i is the Real6 nearest to 10^(4i).
extern const Real6 TEN_POWERS[10];

// x times 10^k, k from -38 to 38.
Real6 real_scale10(Real6 x, int k);

struct RealDigits {
  char digits[12];        // '0' to '9'
  std::int16_t exponent;  // |x| is close to d1.d2...d12 x 10^exponent
};

RealDigits real_digits(Real6 x);

// spec >= 0: fixed form with spec decimals; spec < 0: scientific form with
// -spec significant digits. At most 52 characters.
ShortText real_to_text(Real6 x, std::int16_t spec);

// Appends the text of value to the console output in a field of width.
void write_real(Real6 value, std::int16_t width, std::int16_t decimals);
