// The checking build (CHECK_PROVEN) of the proven fast path: each proven
// level keeps, beside it, the accounting its checked form would do, on a
// shadow of the free stack. The program stops with an internal fault, a line
// on standard error and exit code 70, where the shadow shows that the proof
// did not hold:
//   - a call in a proven subtree would have been refused;
//   - the subtree went deeper than the chain it was let in with;
//   - the free stack after the subtree is not the one it was entered with;
//   - a routine with a checked frame or hold ran inside a proven subtree,
//     where it would be accounted against a free stack that is not lowered.
// An ordinary build has none of this.
#pragma once

#include <cstdint>

#include "console/types.h"

// Distinct from the run-time error codes and from the break's 255.
constexpr std::uint16_t kProvenFaultExit = 70;

struct ProvenShadow {
  std::int32_t tested_chain;  // the chain the last subtree_fits was given
  int open_levels;            // proven levels entered and not yet left
  // Of the subtree now running:
  std::int32_t chain;   // the chain it was let in with
  std::int32_t entry;   // the free stack at its call
  std::int32_t free;    // the free stack its checked form would have now
  std::int32_t lowest;  // the least free stack it has had
  CodePlace root;       // the place of its first level
};

extern ProvenShadow proven_shadow;

// A proven level's shadow: the first level of a subtree sets the shadow up,
// each level tests and takes its bytes as a checked frame would, and the
// last to leave checks the subtree's depth and the free stack after it.
class ShadowFrame {
 public:
  ShadowFrame(std::uint16_t call_bytes, std::uint16_t locals, CodePlace place);
  ~ShadowFrame() noexcept(false);
  ShadowFrame(const ShadowFrame&) = delete;
  ShadowFrame& operator=(const ShadowFrame&) = delete;

 private:
  std::int32_t saved_;
};

class ShadowHold {
 public:
  explicit ShadowHold(std::uint16_t bytes);
  ~ShadowHold();
  ShadowHold(const ShadowHold&) = delete;
  ShadowHold& operator=(const ShadowHold&) = delete;

 private:
  std::int32_t saved_;
};
