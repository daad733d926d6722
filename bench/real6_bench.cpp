// The cost of one call of the six-byte real operations that the programs
// reach: real_add, real_div, real_sqrt and write_real, each over a fixed set
// of operands spread across the exponent range.
#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <random>

#include "console/frame.h"
#include "console/real6.h"
#include "console/output_buffer.h"
#include "console/write.h"
#include "tests/support/memory_host.h"

namespace {

constexpr std::size_t kOperands = 256;  // a power of two, for the index mask

// Positive operands whose exponent bytes lie within reach of each other
// (from 96 to 160), so that none of the checked operations stops.
std::array<Real6, kOperands> operands(std::uint64_t seed) {
  std::mt19937_64 random(seed);
  std::array<Real6, kOperands> values{};
  for (Real6& x : values) {
    const auto exponent = static_cast<std::uint8_t>(96 + random() % 65);
    x = real_pack(false, exponent, random() & kRealFractionMask);
  }
  return values;
}

const CodePlace kPlace{0x0000, 0x0001};

std::size_t next(std::size_t i) { return (i + 1) & (kOperands - 1); }

// One call of operation per iteration, on pairs of operands from two seeds.
template <typename Operation>
void time_pairs(benchmark::State& state, std::uint64_t seed_a, std::uint64_t seed_b,
                Operation operation) {
  const auto a = operands(seed_a);
  const auto b = operands(seed_b);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(operation(a[i], b[i]));
    i = next(i);
  }
}

void RealAdd(benchmark::State& state) {
  time_pairs(state, 1, 2, [](Real6 a, Real6 b) { return real_add(a, b, kPlace); });
}

void RealDiv(benchmark::State& state) {
  time_pairs(state, 3, 4, [](Real6 a, Real6 b) { return real_div(a, b, kPlace); });
}

void RealSqrt(benchmark::State& state) {
  const auto x = operands(5);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(real_sqrt(x[i], kPlace));
    i = next(i);
  }
}

// With width 0 and the programs' decimals; the buffer is emptied after each
// call so that nothing is flushed to the host.
void WriteReal(benchmark::State& state) {
  MemoryHost host;
  start_program(host);
  const auto x = operands(6);
  const auto decimals = static_cast<std::int16_t>(state.range(0));
  std::size_t i = 0;
  for (auto _ : state) {
    write_real(x[i], 0, decimals);
    reset_output();
    i = next(i);
  }
}

}  // namespace

BENCHMARK(RealAdd);
BENCHMARK(RealDiv);
BENCHMARK(RealSqrt);
BENCHMARK(WriteReal)->Arg(2)->Arg(4)->Arg(11);
