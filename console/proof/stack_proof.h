// Checked recursion at the speed of unchecked code. A routine whose whole
// subtree only computes (it writes and reads nothing, and calls no routine
// with a frame but itself) and whose deepest chain of frames and held bytes
// follows from its arguments needs no accounting below a call where the free
// stack covers that chain: no call beneath it can be refused.
//
// Such a routine is written once, over a Budget, and called checked. A
// checked level first tests its chain: when it fits, the call runs as the
// proven form, which has no accounting and stays proven all the way down;
// when not, the level takes its checked frame and its own calls test again,
// one level further down. Every refusal therefore happens at the same call as
// with every level checked, and the free stack after a call is the same; a
// proven subtree simply never changes it.
//
// What the author of a routine with a proven form must keep to; the checking
// build (CHECK_PROVEN, console/proof/proven_check.h) stops any run that breaks it,
// and tests/proven runs each such routine both ways over budgets about its
// boundaries:
//   - Its chain formula is never below the real chain, for any arguments:
//     the call's own arguments, links and locals, those of every level of
//     the deepest chain below it, and every byte held on the way (a result
//     kept across a call). One byte below lets a proven subtree skip the
//     refusal its checked form makes. Above is safe: the level runs checked
//     and its calls test again, so a bound that holds for all arguments
//     (gcd_of's 24 levels, where no pair of arguments takes more than 23) is
//     as exact as the real chain, only slower near the edge of the budget.
//   - Inside the subtree it computes and calls itself: integer and real
//     arithmetic, text operations, and any run-time routine that takes no
//     frame and no hold. It calls no routine with a frame and takes no hold
//     but its own levels' (LevelFrame, LevelHold): those would be accounted
//     against a free stack that the proven levels do not lower. It writes
//     and reads nothing: an output or input statement holds its channel on
//     the stack and ends in a break and input/output check, the work of the
//     program's checked statements, never of a proven level.
//   - It may stop the program with a run-time error (a division by zero,
//     a real too large or invalid: inverse_square_sum stops with 200 at 256
//     inside a proven subtree). That stays exact: both forms run the same
//     statements in the same order, and a subtree that fits holds no
//     refusal, so the first stop is the same stop at the same place.
#pragma once

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "console/frame.h"
#ifdef CHECK_PROVEN
#include "console/proof/proven_check.h"
#endif

enum class Budget { checked, proven };

// A level inside a proven subtree: no accounting. A build that counts
// routines counts it like a StackFrame, so the count does not depend on which
// form ran. A traced build runs it only below a level that has added the
// subtree's counts to the trace (runs_proven with counts). The checking build
// (CHECK_PROVEN) keeps the checked accounting beside it, on a shadow of the
// free stack, and stops with an internal fault where the proof did not hold
// (console/proof/proven_check.h).
class ProvenFrame {
 public:
  ProvenFrame([[maybe_unused]] std::uint16_t call_bytes, [[maybe_unused]] std::uint16_t locals,
              [[maybe_unused]] CodePlace place, TraceArgs /*shown*/ = {})
#ifdef CHECK_PROVEN
      : shadow_(call_bytes, locals, place)
#endif
  {
#ifdef COUNT_STACK_FRAMES
    ++stack_frames_made;
#endif
  }
#ifdef STACK_TRACE
  template <typename Result>
  Result result(Result value) const {
    return value;
  }
#endif

#ifdef CHECK_PROVEN
 private:
  ShadowFrame shadow_;
#endif
};

class ProvenHold {
 public:
  explicit ProvenHold([[maybe_unused]] std::uint16_t bytes)
#ifdef CHECK_PROVEN
      : shadow_(bytes)
#endif
  {
  }

#ifdef CHECK_PROVEN
 private:
  ShadowHold shadow_;
#endif
};

// The frame and the hold of a level, by its budget.
template <Budget kBudget>
using LevelFrame = std::conditional_t<kBudget == Budget::checked, StackFrame, ProvenFrame>;
template <Budget kBudget>
using LevelHold = std::conditional_t<kBudget == Budget::checked, StackHold, ProvenHold>;

#ifdef PROVEN_FORMS_SWITCH
// Test builds only: false turns every proven form off, so that every level
// runs checked, the reference the proven forms are compared with.
inline bool proven_forms_on = true;
#endif

// Whether a call made now can have no refusal in its subtree, chain_bytes
// being the most the subtree takes at once: the call's own arguments, links
// and locals, and those of the deepest chain below it with the bytes held on
// the way. Each level checks that more than 516 bytes are left after its
// locals, so with the exact chain this is exact: a subtree that does not fit
// holds a call that would be refused. A routine that can give only a bound
// runs checked more often, never differently.
inline bool subtree_fits(std::int32_t chain_bytes) {
#ifdef PROVEN_FORMS_SWITCH
  if (!proven_forms_on) return false;
#endif
#ifdef CHECK_PROVEN
  proven_shadow.tested_chain = chain_bytes;
#endif
  return run_state.free_stack - chain_bytes > kStackReserve;
}

// The first line of a routine over a Budget, before its frame: a checked
// level whose subtree fits runs as the proven form instead,
//   if (runs_proven<kBudget>(chain_bytes(n))) {
//     return enter_proven<routine<Budget::proven>>(n);
//   }
// A proven level never tests again. A traced build runs every level checked,
// so that its trace holds every call.
template <Budget kBudget>
bool runs_proven(std::int32_t chain_bytes) {
  return !kStackTraced && kBudget == Budget::checked && subtree_fits(chain_bytes);
}

// What a proven subtree adds to the counts of a traced build: its routine
// entries and the levels of its deepest chain, its root's included. A routine
// that can give them exactly from its arguments (a closed form, the chain
// formula) passes them as counts(), and a traced build then runs its proven
// form too once the trace's lines are written (trace_runs_proven), adding the
// counts instead of making the calls one by one:
//   if (runs_proven<kBudget>(chain_bytes(n), [n] { return subtree_counts(n); })) ...
// An untraced build never calls counts.
struct ProvenCounts {
  std::uint64_t calls;
  std::int32_t levels;
};

template <Budget kBudget, typename Counts>
bool runs_proven(std::int32_t chain_bytes, [[maybe_unused]] Counts counts) {
#ifdef STACK_TRACE
  // The cheap tests first, before the counts are worked out.
  if (kBudget != Budget::checked || trace_state.writing || trace_state.every_level ||
      !subtree_fits(chain_bytes)) {
    return false;
  }
  const ProvenCounts made = counts();
  if (!trace_runs_proven(made.calls)) return false;
  trace_proven(made.calls, made.levels, chain_bytes);
  return true;
#else
  return runs_proven<kBudget>(chain_bytes);
#endif
}

// The one way into a proven form, kept out of line. The compiler then sees
// the proven form as a recursion with a single entry and builds it as it
// would the plain recursion; called straight from the checked level, it may
// split the proven form around that caller, which made fib 2.5 times slower.
template <auto kProvenForm, typename... Args>
[[gnu::noinline]] decltype(auto) enter_proven(Args&&... args) {
  return kProvenForm(std::forward<Args>(args)...);
}

// The chain of a routine that calls itself once a level with a count one
// less until the count is 0 or below: count + 1 levels of level_bytes each,
// one level for a count below 1.
constexpr std::int32_t chain_down_to_zero(Int16 count, std::int32_t level_bytes) {
  return (std::max<std::int32_t>(count, 0) + 1) * level_bytes;
}

// The counts of a subtree that is one chain of levels, a call each.
constexpr ProvenCounts chain_counts(std::int32_t levels) {
  return {static_cast<std::uint64_t>(levels), levels};
}

// runs_proven for such a routine: the chain is its subtree, so its counts
// follow from the count too, and a traced build runs its proven form as well.
template <Budget kBudget>
bool runs_proven_down_to_zero(Int16 count, std::int32_t level_bytes) {
  return runs_proven<kBudget>(chain_down_to_zero(count, level_bytes),
                              [count] { return chain_counts(std::max<std::int32_t>(count, 0) + 1); });
}
