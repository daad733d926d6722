#include "console/proof/proven_check.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "console/frame.h"
#include "console/host_interface.h"
#include "console/output_buffer.h"

ProvenShadow proven_shadow;

namespace {

// The output so far is on the screen; the fault's line goes to standard error.
[[noreturn]] void proven_fault(const char* what, CodePlace place) {
  constexpr std::size_t kNoteBytes = 160;
  char note[kNoteBytes];
  std::snprintf(note, sizeof note, "Internal fault: %s at %04X:%04X.", what,
                unsigned{place.module}, unsigned{place.offset});
  drain_output();
  trace_end(kProvenFaultExit);
  run_state.host->exit(static_cast<std::uint8_t>(kProvenFaultExit), {}, note);
  std::abort();  // not reached: the host ends the process
}

}  // namespace

ShadowFrame::ShadowFrame(std::uint16_t call_bytes, std::uint16_t locals, CodePlace place) {
  ProvenShadow& shadow = proven_shadow;
  if (shadow.open_levels == 0) {
    shadow.chain = shadow.tested_chain;
    shadow.entry = shadow.free = shadow.lowest = run_state.free_stack;
    shadow.root = place;
  }
  saved_ = shadow.free;
  const std::int32_t free = saved_ - call_bytes;
  if (free <= locals + kStackReserve) {
    proven_fault("a call in a proven subtree would have been refused", place);
  }
  ++shadow.open_levels;  // only once the level is in, so that a fault leaves the count right
  shadow.free = free - locals;
  shadow.lowest = std::min(shadow.lowest, shadow.free);
}

ShadowFrame::~ShadowFrame() noexcept(false) {
  ProvenShadow& shadow = proven_shadow;
  shadow.free = saved_;
  --shadow.open_levels;
  // A program that ends inside the subtree (an error stop, in a test) is past checking.
  if (shadow.open_levels != 0 || std::uncaught_exceptions() != 0) return;
  if (shadow.entry - shadow.lowest > shadow.chain) {
    proven_fault("a proven subtree went deeper than its chain", shadow.root);
  }
  if (shadow.free != run_state.free_stack) {
    proven_fault("the free stack after a proven subtree is not the checked one", shadow.root);
  }
}

ShadowHold::ShadowHold(std::uint16_t bytes) : saved_(proven_shadow.free) {
  proven_shadow.free -= bytes;
  proven_shadow.lowest = std::min(proven_shadow.lowest, proven_shadow.free);
}

ShadowHold::~ShadowHold() { proven_shadow.free = saved_; }

void check_outside_proven(CodePlace place) {
  if (proven_shadow.open_levels != 0) [[unlikely]] {
    proven_fault("a routine with a checked frame ran inside a proven subtree", place);
  }
}

void check_hold_outside_proven() {
  if (proven_shadow.open_levels != 0) [[unlikely]] {
    proven_fault("a checked hold was taken inside a proven subtree", proven_shadow.root);
  }
}
