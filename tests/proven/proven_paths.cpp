/*
 * Runs one call twice on a fresh in-memory host, with every level checked and then with the proven
 * forms, and compares the two outcomes whole. The switch, the free stack and the call counter are
 * globals, so run sets them before each call and copies the results out afterwards. The budgets to
 * try come from budgets_around, and text_of turns results into comparable text.
 */
#include "tests/proven/proven_paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>

#include "console/host_interface.h"
#include "console/real6.h"
#include "console/proof/stack_proof.h"
#include "console/trace/trace_sink.h"
#include "tests/support/memory_host.h"

long stack_frames_made;

// The programs' main parts are linked, not run: they would start here.
Host& process_host() { std::abort(); }
#ifdef STACK_TRACE
TraceSink* process_trace_sink() { return nullptr; }  // the tests' process traces nothing
#endif

namespace {

struct Outcome {
  int code;
  std::string message;
  std::string note;
  std::string result;
  std::uint16_t free_after;
  long calls;

  bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& o, std::ostream* out) {
  *out << "code " << o.code << " \"" << o.message << "\" note \"" << o.note << "\" result "
       << o.result << " free after " << o.free_after << " calls " << o.calls;
}

Outcome run(bool proven, std::uint16_t budget, const std::function<std::string()>& call) {
  MemoryHost host;
  // A call that stops the program never reaches the assignments after it, so result stays empty
  // and free_after 0.
  Outcome outcome{};
  proven_forms_on = proven;
  const ProgramEnded ended = run_program(host, [&] {
    run_state.free_stack = budget;
    // Zeroed right before call, so that frames made while the program starts are not counted.
    stack_frames_made = 0;
    outcome.result = call();
    outcome.free_after = run_state.free_stack;
  });
  proven_forms_on = true;
  outcome.code = ended.code;
  outcome.message = ended.message;
  outcome.note = ended.note;
  outcome.calls = stack_frames_made;
  return outcome;
}

}  // namespace

std::vector<std::uint16_t> budgets_around(std::initializer_list<std::int32_t> boundaries,
                                          std::int32_t level_bytes) {
  std::vector<std::uint16_t> budgets = {kStackBytes, 0};
  for (const std::int32_t boundary : boundaries) {
    // With boundary 549 and levels of 8 bytes this gives 540 to 542, 548 to 550 and 556 to 558.
    for (const std::int32_t level : {-level_bytes, 0, level_bytes}) {
      for (const std::int32_t byte : {-1, 0, 1}) {
        const std::int32_t budget = boundary + level + byte;
        // Tested in 32 bits, since a deep chain's boundary, such as 262661, would wrap in the
        // cast.
        if (budget >= 0 && budget <= kStackBytes) {
          budgets.push_back(static_cast<std::uint16_t>(budget));
        }
      }
    }
  }
  return budgets;
}

void expect_proven_as_checked(std::uint16_t budget, const std::string& what,
                              const std::function<std::string()>& call) {
  const Outcome checked = run(false, budget, call);
  EXPECT_EQ(run(true, budget, call), checked) << what << ", budget " << budget;
}

std::string text_of(const ShortText& text) {
  return {reinterpret_cast<const char*>(text.chars), text.length};
}

// Compares the bits, so that no decimal rounding can hide a difference.
std::string text_of(Real6 value) { return std::to_string(real_bits(value)); }
