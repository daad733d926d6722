// Timing for benchmarks that measure two things side by side in one run.
#pragma once

#include <chrono>

// The wall-clock seconds that f() takes.
template <typename F>
double seconds(F f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
