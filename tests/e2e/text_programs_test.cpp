// The text and digit-string exercises end to end through pipes: the
// transcript (prompts, the echo of the typed keys, the results, the run-time
// error message) byte for byte, and the exit code.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>

#include "tests/support/pty_session.h"
#include "tests/support/transcript.h"

namespace {

// A message of count characters: letters, digits, blanks and punctuation that
// are no vowels, led by the vowel 'a' when with_vowel.
std::string message(std::size_t count, bool with_vowel) {
  const std::string_view others = "bcdfghjklmnpqrstvwxyz 0123456789,.!?";
  std::string out = with_vowel ? "a" : "";
  // The vowel counts towards the length: message(3, true) is "abc" and message(3, false) is "bcd".
  // Past the 36 characters of others the sequence starts over. A count of 0 with a vowel still
  // gives "a".
  for (std::size_t k = 0; out.size() < count; ++k) out += others[k % others.size()];
  return out;
}

// ---- base_convert ----

// One round of asking: the digit text and its base, typed and echoed.
std::string asked(const std::string& digits, const std::string& base) {
  // The keys are typed with a bare LF, but the transcript shows each Enter as CR LF.
  return "...broj: " + digits + "\r\n...baza: " + base + "\r\n";
}

// This prompt stands apart from asked() because it comes once, after a digit text and base have
// been accepted, however many rounds that took.
std::string asked_to_base(const std::string& base) { return "...u bazu: " + base + "\r\n"; }

struct Conversion {
  std::string digits, from, to;
  std::string shown;  // after the echo of the to base
  int exit_code;
};

// Three answers are typed and then an empty line, which is the Enter the program waits for after
// its result.
void check_conversions(std::initializer_list<Conversion> cases) {
  for (const Conversion& c : cases) {
    expect_run("base_convert", c.digits + "\n" + c.from + "\n" + c.to + "\n\n",
               asked(c.digits, c.from) + asked_to_base(c.to) + c.shown, c.exit_code);
  }
}

// Values wrap at 16 bits: 70000 - 65536 = 4464, while 40000 becomes -25536 and 100000 becomes
// -31072. Zero and negative values write no digits. A digit above nine is written as a decimal
// number, so 255 in base 16 is 15 and 15, shown as "1515".
TEST(BaseConvertProgram, ConvertsWithWrappingAndWritesEachDigitAsADecimalNumber) {
  check_conversions({
      {"101", "2", "10", ends("5"), 0},
      {"255", "10", "16", ends("1515"), 0},
      {"255", "10", "2", ends("11111111"), 0},
      {"777", "8", "10", ends("511"), 0},
      {"007", "10", "2", ends("111"), 0},
      {"0", "10", "2", ends(""), 0},
      {"000", "10", "2", ends(""), 0},
      {"70000", "10", "10", ends("4464"), 0},
      {"40000", "10", "10", ends(""), 0},   // wraps to a negative value
      {"100000", "10", "10", ends(""), 0},  // so does this one
      {std::string(15, '1'), "2", "10", ends("32767"), 0},
      {std::string(16, '1'), "2", "10", ends(""), 0},  // -1
      {"1" + std::string(27, '0'), "3", "10", ends("32699"), 0},  // 3 to the 27th, wrapped
  });
}

// "1A" is 16 + 10 = 26 in base 16, but 1 * 10 + 0 = 10 in base 10, where the letter is worth
// nothing. The same holds for "1a" in base 17: 1 * 17 + 0 = 17.
TEST(BaseConvertProgram, LettersAreWorthTenToFifteenOnlyInBaseSixteen) {
  check_conversions({
      {"19", "16", "10", ends("25"), 0},
      {"1A", "16", "10", ends("26"), 0},
      {"FF", "16", "10", ends("255"), 0},
      {"FF", "16", "16", ends("1515"), 0},
      {"7FFF", "16", "10", ends("32767"), 0},
      {"FFFF", "16", "10", ends(""), 0},  // -1
      {"1A", "10", "10", ends("10"), 0},  // any other character is worth 0
      {"abc", "10", "10", ends(""), 0},
      {"1 2", "10", "10", ends("102"), 0},
      {"1a", "17", "10", ends("17"), 0},
      {"z9", "12", "10", ends("9"), 0},
      {"x0", "1", "10", ends(""), 0},  // base 1 lets '0' and non-digits through
  });
}

// Digits are taken while the value is above zero. 10 divided by -3 gives -3 with remainder 1, so
// one digit is written and the negative quotient ends it. Base 0 fails on the division, which a
// value of 0 never reaches. Dividing by 1 never makes the value smaller, so that run goes on until
// it stops with 202.
TEST(BaseConvertProgram, ToBasesBelowTwo) {
  check_conversions({
      {"10", "10", "-3", ends("1"), 0},  // one remainder only
      {"10", "10", "-1", ends("0"), 0},
      {"10", "10", "0", runtime_error(200, "0000:016A"), 200},
      {"0", "10", "0", ends(""), 0},  // nothing to divide
      {"10", "10", "1", runtime_error(202, "0000:0150"), 202},
  });
}

// The length alone decides: 40 zeros, whose value is 0, stop at the same address as 29 ones.
TEST(BaseConvertProgram, TheLongestDigitTextHas28Characters) {
  check_conversions({
      {std::string(28, '1'), "7", "10", ends("26864"), 0},
      {std::string(29, '1'), "7", "10", runtime_error(202, "0000:00A0"), 202},
      {std::string(40, '0'), "10", "10", runtime_error(202, "0000:00A0"), 202},
  });
}

TEST(BaseConvertProgram, AsksAgainUntilTheDigitsFitTheirBase) {
  struct Refused {
    std::string digits, base;
  };
  // The first element names Refused so that the list's type can be deduced; the bare pairs cannot
  // supply it. A digit must be below its base, hence 9 in base 9 is refused. So are an empty text,
  // and a small "a" in base 16, where only capitals count as digits.
  for (const Refused& r : {Refused{"", "10"}, {"120", "2"}, {"102", "2"}, {"1G", "16"},
                           {"1a", "16"}, {"5", "0"}, {"0", "0"}, {"5", "-3"}, {"0", "-1"},
                           {"1", "1"}, {"9", "9"}}) {
    // After a refusal both the digits and the base are asked for again. The "...ponovo..." has no
    // line end, so the next prompt follows it on the same line.
    expect_run("base_convert", r.digits + "\n" + r.base + "\n1\n10\n10\n\n",
               asked(r.digits, r.base) + "...ponovo..." + asked("1", "10") +
                   asked_to_base("10") + ends("1"),
               0);
  }
  // Two refusals in a row: 2 is no digit of base 2, whether alone or in "12". Then "11" is
  // accepted and gives 3.
  expect_run("base_convert", "2\n2\n12\n2\n11\n2\n10\n\n",
             asked("2", "2") + "...ponovo..." + asked("12", "2") + "...ponovo..." +
                 asked("11", "2") + asked_to_base("10") + ends("3"),
             0);
}

TEST(BaseConvertProgram, LettersForABaseStopWith106BelowThem) {
  // The two addresses tell the reads apart: 022C for the base of the digits, 0284 for the base to
  // convert to.
  expect_run("base_convert", "12\nabc\n\n", asked("12", "abc") + runtime_error(106, "0000:022C"),
             106);
  check_conversions({{"12", "10", "abc", runtime_error(106, "0000:0284"), 106}});
}

// ---- vowel_strip ----

std::string asked_message(const std::string& text) { return "...poruka: " + text + "\r\n"; }

TEST(VowelStripProgram, WritesTheMessageWithoutItsVowels) {
  struct Case {
    std::string text, shown;
    int exit_code;
  };
  // The longest message that gets through has 19 characters: the vowel and 18 others, which come
  // back as substr(1). One more stops the program with 202.
  const std::string longest = message(19, true);
  for (const Case& c : {
           Case{"Hello", ends("Hll"), 0},
           {"HELLO WORLD", ends("HLL WRLD"), 0},
           {"aeiou", ends(""), 0},
           {"AEIOUaeiouYy", ends("Yy"), 0},
           {"a1, b2!?", ends("1, b2!?"), 0},
           {"\xe9" "A\xe1y", ends("\xe9\xe1y"), 0},  // accented letters are no vowels
           {longest, ends(longest.substr(1)), 0},
           {message(20, true), runtime_error(202, "0000:0060"), 202},
           {message(126, true), runtime_error(202, "0000:0060"), 202},
       }) {
    // The echo is expected in full even for the runs that fail, since the message is read
    // completely before the error.
    expect_run("vowel_strip", c.text + "\n\n", asked_message(c.text) + c.shown, c.exit_code);
  }
}

TEST(VowelStripProgram, AsksAgainUntilTheMessageHoldsAVowel) {
  // The 126 characters without a vowel are refused and asked for again, while the same length with
  // a vowel stops with 202 above. The search for a vowel thus comes first and copes with a length
  // that the stripping does not.
  for (const std::string& refused : {std::string("xyz"), std::string(""), std::string("y"),
                                     std::string("\xe9"), message(126, false)}) {
    // Here "...ponovo " ends in a blank, unlike the one in base_convert.
    expect_run("vowel_strip", refused + "\nHello\n\n",
               asked_message(refused) + "...ponovo " + asked_message("Hello") + ends("Hll"), 0);
  }
  expect_run("vowel_strip", "x\ny\nab\n\n",
             asked_message("x") + "...ponovo " + asked_message("y") + "...ponovo " +
                 asked_message("ab") + ends("b"),
             0);
}

// ---- input that ends while a value is asked for ----

TEST(TextPrograms, InputThatEndsBeforeAValueEndsWith255) {
  struct Case {
    const char* program;
    std::string typed, shown;
  };
  // The typed text runs out at a different prompt in each case, twice after a refusal, and the
  // transcript must end right behind the prompt left open.
  for (const Case& c : {
           Case{"base_convert", "12\n", "...broj: 12\r\n...baza: "},
           Case{"base_convert", "12\n2\n", asked("12", "2") + "...ponovo......broj: "},
           Case{"base_convert", "12\n10\n", asked("12", "10") + "...u bazu: "},
           Case{"vowel_strip", "xyz\n", asked_message("xyz") + "...ponovo ...poruka: "},
       }) {
    expect_input_end(c.program, c.typed, c.shown);
  }
}

// ---- vowel_paint ----

TEST(VowelPaintProgram, WritesTheMessageBackUpTo59Characters) {
  struct Case {
    std::string text, shown;
    int exit_code;
  };
  // The stop comes after output: 59 characters are all written and the error still follows, and of
  // 80 only the first 59 appear. The longest message that ends in order has 58.
  const std::string stack_stop = runtime_error(202, "0000:0008");
  for (const Case& c : {
           Case{"", ends(""), 0},
           {"Hello", ends("Hello"), 0},
           {"apple pie, 42!", ends("apple pie, 42!"), 0},
           {message(58, true), ends(message(58, true)), 0},
           {message(59, true), message(59, true) + stack_stop, 202},
           {message(80, false), message(80, false).substr(0, 59) + stack_stop, 202},
       }) {
    // The expected text holds no colour sequences: through a pipe the painting leaves only the
    // characters.
    expect_run("vowel_paint", c.text + "\n\n", asked_message(c.text) + c.shown, c.exit_code);
  }
}

TEST(VowelPaintProgram, OnATerminalEveryVowelIsRedAndEveryOtherCharacterPlain) {
  // Upper-case vowels, a leading vowel, blanks, punctuation and 'y' as in a message.
  const std::string text = "Apple pIe, yOu!";
  PtySession session("vowel_paint");
  ASSERT_TRUE(session.wait_for_row(0, "...poruka:")) << session.screen();
  session.send(text + "\r");
  ASSERT_TRUE(session.wait_for_row(1, text)) << session.screen();
  // The text is plain ASCII and shorter than a row, so x serves both as the index into it and as
  // the screen column.
  for (std::size_t x = 0; x < text.size(); ++x) {
    // The set of vowels is spelled out here so that the expected colour does not depend on the
    // program; "y" is not among them and must stay plain.
    const bool vowel = std::string_view("AEIOUaeiou").find(text[x]) != std::string_view::npos;
    EXPECT_EQ(session.look(static_cast<int>(x), 1).foreground, vowel ? 1 : kDefaultColour)
        << "character " << x + 1 << " '" << text[x] << "'";
  }
  session.send("\r");
  const ExitStatus status = session.wait_exit();
  EXPECT_TRUE(status.exited && status.code == 0) << session.screen();
}

}  // namespace
