// The yardstick of the checked recursion: the same double recursion on
// int16_t, fib(n - 2) first as in the exercises, with no check at all. In a
// file of its own like fib's, built with the same flags and left to the
// compiler like any plain recursion.
#pragma once

#include <cstdint>

std::int16_t plain_fib(std::int16_t n);
