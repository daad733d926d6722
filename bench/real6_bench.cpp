// The cost of one call of the six-byte real operations against the same
// operation on __float128 (libgcc's software arithmetic, and libquadmath's
// sqrtq for the root), on the same operands and in the same run; then
// write_real. Each real operation is timed two ways: every result handed to
// DoNotOptimize, and a dependent chain in which each call waits for the one
// before.
#include <benchmark/benchmark.h>
#include <quadmath.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>

#include "bench/seconds.h"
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

std::size_t next(std::size_t i) { return (i + 1) & (kOperands - 1); }

// --- The same operands as __float128, exactly ---

constexpr int kSignificandPower = 168;  // a Real6 is significand x 2^(e - 168)

__float128 float128_of(Real6 x) {
  const __float128 magnitude = scalbnq(static_cast<__float128>(real_significand(x)),
                                       real_exponent(x) - kSignificandPower);
  return real_sign(x) ? -magnitude : magnitude;
}

std::array<__float128, kOperands> float128_operands(std::uint64_t seed) {
  const auto reals = operands(seed);
  std::array<__float128, kOperands> values{};
  for (std::size_t i = 0; i < kOperands; ++i) values[i] = float128_of(reals[i]);
  return values;
}

// --- Ways to consume the results ---

// a with its sign flipped when r is negative: the next operand waits for r.
Real6 signed_by(Real6 a, Real6 r) {
  return real_pack(real_sign(a) != real_sign(r), real_exponent(a), real_fraction(a));
}

__float128 signed_by(__float128 a, __float128 r) {
  constexpr std::size_t kHighHalf = 8;  // the sign is bit 63 of the upper eight bytes
  std::uint64_t a_high = 0, r_high = 0;
  std::memcpy(&a_high, reinterpret_cast<const char*>(&a) + kHighHalf, sizeof a_high);
  std::memcpy(&r_high, reinterpret_cast<const char*>(&r) + kHighHalf, sizeof r_high);
  a_high ^= r_high & std::uint64_t{1} << 63;
  std::memcpy(reinterpret_cast<char*>(&a) + kHighHalf, &a_high, sizeof a_high);
  return a;
}

enum Consumer { kEachResult, kChain };

// One pass of operation over every pair of operands.
template <typename T, typename Operation>
void pass(Consumer consumer, const std::array<T, kOperands>& a, const std::array<T, kOperands>& b,
          Operation operation) {
  if (consumer == kEachResult) {
    for (std::size_t i = 0; i < kOperands; ++i) benchmark::DoNotOptimize(operation(a[i], b[i]));
    return;
  }
  T r = a[0];
  for (std::size_t i = 0; i < kOperands; ++i) r = operation(signed_by(a[i], r), b[i]);
  benchmark::DoNotOptimize(r);
}

// Both passes in each iteration, so that they meet the same machine state;
// the counters give the time of one call of each and their ratio.
template <typename RealOperation, typename Float128Operation>
void compare(benchmark::State& state, RealOperation real_operation,
             Float128Operation float128_operation) {
  constexpr std::uint64_t kSeedA = 1, kSeedB = 2;
  const auto consumer = static_cast<Consumer>(state.range(0));
  const auto real_a = operands(kSeedA), real_b = operands(kSeedB);
  const auto float128_a = float128_operands(kSeedA), float128_b = float128_operands(kSeedB);
  double real_time = 0, float128_time = 0;
  for (auto _ : state) {
    real_time += seconds([&] { pass(consumer, real_a, real_b, real_operation); });
    float128_time += seconds([&] { pass(consumer, float128_a, float128_b, float128_operation); });
  }
  const double calls = static_cast<double>(state.iterations()) * kOperands;
  state.counters["real6_ns"] = real_time * 1e9 / calls;
  state.counters["float128_ns"] = float128_time * 1e9 / calls;
  state.counters["ratio"] = real_time / float128_time;
  state.SetLabel(consumer == kEachResult ? "each result" : "chain");
}

const CodePlace kPlace{0x0000, 0x0001};

void RealAdd(benchmark::State& state) {
  compare(
      state, [](Real6 a, Real6 b) { return real_add(a, b, kPlace); },
      [](__float128 a, __float128 b) { return a + b; });
}

void RealSub(benchmark::State& state) {
  compare(
      state, [](Real6 a, Real6 b) { return real_sub(a, b, kPlace); },
      [](__float128 a, __float128 b) { return a - b; });
}

void RealMul(benchmark::State& state) {
  compare(
      state, [](Real6 a, Real6 b) { return real_mul(a, b, kPlace); },
      [](__float128 a, __float128 b) { return a * b; });
}

void RealDiv(benchmark::State& state) {
  compare(
      state, [](Real6 a, Real6 b) { return real_div(a, b, kPlace); },
      [](__float128 a, __float128 b) { return a / b; });
}

// The root of the first operand of each pair.
void RealSqrt(benchmark::State& state) {
  compare(
      state, [](Real6 a, Real6) { return real_sqrt(a, kPlace); },
      [](__float128 a, __float128) { return sqrtq(a); });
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

BENCHMARK(RealAdd)->Arg(kEachResult)->Arg(kChain);
BENCHMARK(RealSub)->Arg(kEachResult)->Arg(kChain);
BENCHMARK(RealMul)->Arg(kEachResult)->Arg(kChain);
BENCHMARK(RealDiv)->Arg(kEachResult)->Arg(kChain);
BENCHMARK(RealSqrt)->Arg(kEachResult)->Arg(kChain);
BENCHMARK(WriteReal)->Arg(2)->Arg(4)->Arg(11);
