// Writes a message back character by character, its vowels in red.
#include "exercise.h"
#include "vowels.h"

namespace {

constexpr std::uint8_t kRed = 4;
constexpr std::uint8_t kLightGrey = 7;

ShortText message;
Int16 count;

// Writes characters i to n of text.
void paint_vowels(ShortText text, Int16 n, Int16 i) {
  const StackFrame frame(kRefArg + 2 * kInt16Arg + kNearCall, kTextLocal, {0x0000, 0x0008},
                         {text, n, i});
  if (i > n) return;
  if (VOWELS.contains(text.at(i))) set_text_color(kRed);
  write_char(text.at(i), 0);
  write_end();
  io_check({0x0000, 0x0044});
  set_text_color(kLightGrey);
  paint_vowels(text, n, wrap16(i + 1));
}

}  // namespace

int main() {
  start_program();
  const StackFrame frame(kFrameLink, 0, {0x0000, 0x0080});
  clear_screen();
  message = ask_text("...poruka: ", {0x0000, 0x0098}, {0x0000, 0x00B8});
  count = message.length;
  paint_vowels(message, count, 1);
  wait_for_enter({0x0000, 0x00CC});
  end_program(0);
}
