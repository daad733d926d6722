// Reads a digit text and its base, asking again until the digits fit the base,
// then writes the number in a second base, each digit as a decimal number.
#include "console/number_syntax.h"
#include "console/proof/stack_proof.h"
#include "exercise.h"

namespace {

// The locals of digits_valid and of a level of digits_value: the level's copy
// of the text, the work text of char_to_text, and their counters and numbers.
constexpr std::uint16_t kDigitCounters = 10;
constexpr std::uint16_t kDigitLocals = kTextLocal + kTextLocal + kDigitCounters;
constexpr std::uint16_t kDigitsValueCall = 2 * kInt16Arg + 2 * kRefArg + kNearCall;

ShortText digits;
Int16 from_base;
Int16 to_base;
Int16 value;

bool is_upper_hex_letter(std::uint8_t ch) { return ch >= 'A' && ch <= 'F'; }

// What a character is worth as a digit: its one-character number, 0 for any
// other character, except that 'A' to 'F' are worth 10 to 15 in base 16.
Int16 digit_value(std::uint8_t ch, Int16 base) {
  if (base == 16 && is_upper_hex_letter(ch)) return static_cast<Int16>(ch - 'A' + 10);
  return wrap16(parse_int(char_to_text(ch)).value);
}

bool is_digit(std::uint8_t ch) { return ch >= '0' && ch <= '9'; }

bool digits_valid(ShortText text, Int16 base) {
  const StackFrame frame(kRefArg + kInt16Arg + kNearCall, kDigitLocals, {0x0000, 0x0008},
                         {text, base});
  if (text.length == 0) return TRACE_RESULT(frame, false);
  for (int k = 1; k <= text.length; ++k) {
    const std::uint8_t ch = text.at(k);
    const bool fits = base == 16 ? is_digit(ch) || is_upper_hex_letter(ch)
                                 : digit_value(ch, base) < base;
    if (!fits) return TRACE_RESULT(frame, false);
  }
  return TRACE_RESULT(frame, true);
}

// Adds to total the value of the digits at positions 1 to k, the first the most significant.
template <Budget kBudget = Budget::checked>
void digits_value(Int16 base, Int16 k, ShortText text, Int16& total) {
  if (runs_proven_down_to_zero<kBudget>(k, kDigitsValueCall + kDigitLocals)) {
    return enter_proven<digits_value<Budget::proven>>(base, k, text, total);
  }
  const LevelFrame<kBudget> frame(kDigitsValueCall, kDigitLocals, {0x0000, 0x00A0},
                                  {base, k, text});
  Int16 term = 0;
  Int16 power = 1;
  if (k > 0) {
    digits_value<kBudget>(base, wrap16(k - 1), text, total);
    const int e = text.length - k;
    for (int j = 0; j < e; ++j) power = wrap16(power * base);
    term = wrap16(digit_value(text.at(k), base) * power);
  }
  total = wrap16(total + term);
}

void write_in_base(Int16 n, Int16 b) {
  const StackFrame frame(2 * kInt16Arg + kNearCall, 0, {0x0000, 0x0150}, {n, b});
  if (n <= 0) return;
  write_in_base(int_div(n, b, {0x0000, 0x016A}), b);
  write_int(int_mod(n, b, {0x0000, 0x0184}), 0);
  write_end();
  io_check({0x0000, 0x0196});
}

}  // namespace

int main() {
  start_program();
  const StackFrame frame(kFrameLink, 0, {0x0000, 0x01C0});
  clear_screen();
  for (;;) {
    digits = ask_text("...broj: ", {0x0000, 0x01D8}, {0x0000, 0x01F8});
    from_base = ask_int("...baza: ", {0x0000, 0x0210}, {0x0000, 0x022C});
    if (digits_valid(digits, from_base)) break;
    write_prompt("...ponovo...", {0x0000, 0x0250});
  }
  to_base = ask_int("...u bazu: ", {0x0000, 0x0268}, {0x0000, 0x0284});
  digits_value(from_base, digits.length, digits, value);
  write_in_base(value, to_base);
  wait_for_enter({0x0000, 0x02A8});
  end_program(0);
}
