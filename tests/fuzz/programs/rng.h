// A small seeded generator (splitmix64) whose numbers are the same on every
// machine and standard library, so that a seed names one case for good.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>

class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}

  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // 0 to n - 1; n > 0.
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
  // low to high, both included.
  int between(int low, int high) { return low + below(high - low + 1); }
  // True in percent cases of a hundred.
  bool percent(int percent) { return below(100) < percent; }
  std::uint8_t byte() { return static_cast<std::uint8_t>(next()); }

  template <typename T>
  T pick(std::initializer_list<T> choices) {
    return choices.begin()[below(static_cast<int>(choices.size()))];
  }
  template <typename T>
  T pick(std::span<const T> choices) {
    return choices[static_cast<std::size_t>(below(static_cast<int>(choices.size())))];
  }

 private:
  std::uint64_t state_;
};

// The seed of case number index of a run started from seed.
inline std::uint64_t case_seed(std::uint64_t seed, std::uint64_t index) {
  return Rng(seed ^ (index * 0xD1B54A32D192ED03ULL)).next();
}
