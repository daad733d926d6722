// The Fibonacci numbers by the double recursion alone, in wrapping Int16
// arithmetic, shared by the three Fibonacci exercises.
#pragma once

#include "console/types.h"

// fib(n) for n >= 1 is F(n) modulo 65536 read as signed; 1 for n < 3.
// fib(n - 2) runs first, and its result is held on the stack while fib(n - 1) runs.
Int16 fib(Int16 n);
