// Asks for a message until it holds a vowel, then writes it without its vowels.
#include "console/proof/stack_proof.h"
#include "exercise.h"
#include "vowels.h"

namespace {

// has_vowel's locals: its copy of the text and its counters.
constexpr std::uint16_t kHasVowelLocals = kTextLocal + 8;
// A level of strip_vowels: its copy of the text, two work texts for the concatenation.
constexpr std::uint16_t kStripLocals = kTextLocal + 2 * kTextLocal;
constexpr std::uint16_t kStripCall = 2 * kRefArg + kInt16Arg + kNearCall;

ShortText message;
ShortText stripped;

bool has_vowel(ShortText text) {
  const StackFrame frame(kRefArg + kNearCall, kHasVowelLocals, {0x0000, 0x0008}, {text});
  bool found = false;
  for (int k = 1; k <= text.length; ++k) {
    if (VOWELS.contains(text.at(k))) found = true;
  }
  return TRACE_RESULT(frame, found);
}

// Appends to result, in order, the characters among the first k of text that are not vowels.
template <Budget kBudget = Budget::checked>
void strip_vowels(ShortText text, Int16 k, ShortText& result) {
  if (runs_proven_down_to_zero<kBudget>(k, kStripCall + kStripLocals)) {
    return enter_proven<strip_vowels<Budget::proven>>(text, k, result);
  }
  const LevelFrame<kBudget> frame(kStripCall, kStripLocals, {0x0000, 0x0060}, {text, k});
  if (k <= 0) return;
  strip_vowels<kBudget>(text, wrap16(k - 1), result);
  if (VOWELS.contains(text.at(k))) return;
  result = concat(result, char_to_text(text.at(k)));
}

}  // namespace

int main() {
  start_program();
  const StackFrame frame(kFrameLink, 0, {0x0000, 0x00E0});
  clear_screen();
  for (;;) {
    message = ask_text("...poruka: ", {0x0000, 0x00F8}, {0x0000, 0x0118});
    if (has_vowel(message)) break;
    write_prompt("...ponovo ", {0x0000, 0x0140});
  }
  strip_vowels(message, message.length, stripped);
  write_prompt(stripped, {0x0000, 0x0168});
  wait_for_enter({0x0000, 0x017A});
  end_program(0);
}
