// The decimal text form of six-byte reals: scaling by powers of ten, the
// twelve-digit decimal string, and the fixed and scientific forms. Pure: it
// turns reals into text on the operations of real6 alone (write_real writes it).
#pragma once

#include <cstdint>

#include "console/real6.h"
#include "console/types.h"

// Entry i is the Real6 nearest to 10^(4i); the entries up to 10^16 are exact.
extern const Real6 TEN_POWERS[10];

// x times 10^k, k from -38 to 38: one multiplication (k >= 0) or division by
// the power built from TEN_POWERS and up to three real_times_ten steps.
Real6 real_scale10(Real6 x, int k);

struct RealDigits {
  char digits[12];        // '0' to '9'
  std::int16_t exponent;  // |x| is close to d1.d2...d12 x 10^exponent
};

// The first twelve decimal digits, truncated, of |x| scaled into [1, 10);
// twelve '0' and exponent 0 for a zero.
RealDigits real_digits(Real6 x);

// format >= 0: the fixed form with format decimals; format < 0: the
// scientific form with -format significant digits. format counts from -11 to
// 11 (beyond: the nearer end). At most 11 significant digits are written,
// rounded half up on the next of the twelve; later digit places show 0. The
// sign is the sign bit's, also for a zero. At most 52 characters.
ShortText real_to_text(Real6 x, std::int16_t format);
