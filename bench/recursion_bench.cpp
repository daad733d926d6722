// fib_term's recursion per logical call: the exercises' Fibonacci, with its
// stack budget and wrapping, entered as fib_term enters it (below the main
// part's frame and a write statement's output channel), against plain_fib.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/plain_fib.h"
#include "bench/seconds.h"
#include "console/frame.h"
#include "programs/integer/fib.h"
#include "tests/support/memory_host.h"

namespace {

double calls_of(int n) {
  double older = 1, last = 1;  // F(1), F(2)
  for (int k = 3; k <= n; ++k) {
    const double next = older + last;
    older = last;
    last = next;
  }
  return 2 * last - 1;
}

// The seconds of f(n) for an n that the compiler cannot see, so that no call
// is hoisted out of the loop.
template <typename F>
double seconds_of(F f, Int16 n) {
  benchmark::DoNotOptimize(n);
  return seconds([&] { benchmark::DoNotOptimize(f(n)); });
}

// Both recursions in each iteration, so that they meet the same machine state.
void FibTermAgainstPlain(benchmark::State& state) {
  MemoryHost host;
  start_program(host);
  const StackFrame main_frame(kFrameLink, 0, {0x0000, 0x0010});
  const StackHold output_ref(kOutputRef);
  const auto n = static_cast<Int16>(state.range(0));
  double checked = 0, plain = 0;
  for (auto _ : state) {
    checked += seconds_of(fib, n);
    plain += seconds_of(plain_fib, n);
  }
  const double calls = calls_of(n) * static_cast<double>(state.iterations());
  state.counters["fib_term_ns_per_call"] = checked * 1e9 / calls;
  state.counters["plain_ns_per_call"] = plain * 1e9 / calls;
  state.counters["ratio"] = checked / plain;
}

}  // namespace

BENCHMARK(FibTermAgainstPlain)->Arg(30)->Arg(35)->Arg(40)->Unit(benchmark::kMillisecond);
