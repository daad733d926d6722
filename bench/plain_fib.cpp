/*
 * Recurses twice per call; sums wrap from n = 24, 46368 becoming -19168.
 */
#include "bench/plain_fib.h"

std::int16_t plain_fib(std::int16_t n) {
  if (n < 3) return 1;
  const std::int16_t older = plain_fib(static_cast<std::int16_t>(n - 2));
  return static_cast<std::int16_t>(older + plain_fib(static_cast<std::int16_t>(n - 1)));
}
