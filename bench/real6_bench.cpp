// The cost of one call of the six-byte real operations that the programs
// reach: real_add, real_div, real_sqrt and write_real, each over a fixed set
// of operands spread across the exponent range.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <random>

#include "console/frame.h"
#include "console/real6.h"
#include "console/real6_text.h"
#include "console/window.h"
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

void RealAdd(benchmark::State& state) {
  const auto a = operands(1);
  const auto b = operands(2);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(real_add(a[i], b[i], kPlace));
    i = (i + 1) & (kOperands - 1);
  }
}

void RealDiv(benchmark::State& state) {
  const auto a = operands(3);
  const auto b = operands(4);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(real_div(a[i], b[i], kPlace));
    i = (i + 1) & (kOperands - 1);
  }
}

void RealSqrt(benchmark::State& state) {
  const auto x = operands(5);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(real_sqrt(x[i], kPlace));
    i = (i + 1) & (kOperands - 1);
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
    i = (i + 1) & (kOperands - 1);
  }
}

}  // namespace

BENCHMARK(RealAdd);
BENCHMARK(RealDiv);
BENCHMARK(RealSqrt);
BENCHMARK(WriteReal)->Arg(2)->Arg(4)->Arg(11);
