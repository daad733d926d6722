#include "bench/plain_fib.h"

std::int16_t plain_fib(std::int16_t n) {
  if (n < 3) return 1;
  return static_cast<std::int16_t>(plain_fib(static_cast<std::int16_t>(n - 2)) +
                                   plain_fib(static_cast<std::int16_t>(n - 1)));
}
