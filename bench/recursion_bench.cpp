// The cost of one checked call: the exercises' Fibonacci recursion, with its
// stack budget and wrapping, against the same double recursion on int16_t
// without any check, built with the same flags.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "console/frame.h"
#include "programs/integer/fib.h"
#include "bench/seconds.h"
#include "tests/support/memory_host.h"

namespace {

// Kept a true double recursion: without noipa the compiler inlines it into itself.
__attribute__((noipa)) std::int16_t plain_fib(std::int16_t n) {
  if (n < 3) return 1;
  return static_cast<std::int16_t>(plain_fib(static_cast<std::int16_t>(n - 2)) +
                                   plain_fib(static_cast<std::int16_t>(n - 1)));
}

double calls_of(int n) {
  double older = 1, last = 1;  // F(1), F(2)
  for (int k = 3; k <= n; ++k) {
    const double next = older + last;
    older = last;
    last = next;
  }
  return 2 * last - 1;
}

// Both recursions in each iteration, so that they meet the same machine state.
void FibCheckedAgainstPlain(benchmark::State& state) {
  MemoryHost host;
  start_program(host);
  const auto n = static_cast<Int16>(state.range(0));
  double checked = 0, plain = 0;
  for (auto _ : state) {
    checked += seconds([&] { benchmark::DoNotOptimize(fib(n)); });
    plain += seconds([&] { benchmark::DoNotOptimize(plain_fib(n)); });
  }
  const double calls = calls_of(n) * static_cast<double>(state.iterations());
  state.counters["checked_ns_per_call"] = checked * 1e9 / calls;
  state.counters["plain_ns_per_call"] = plain * 1e9 / calls;
  state.counters["ratio"] = checked / plain;
}

}  // namespace

BENCHMARK(FibCheckedAgainstPlain)->Arg(32)->Arg(35)->Unit(benchmark::kMillisecond);
