// The line editor, the read operations and the integer syntax.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "console/frame.h"
#include "console/line_input.h"
#include "console/number_syntax.h"
#include "console/window.h"
#include "tests/support/memory_host.h"

namespace {

using namespace std::string_view_literals;

// Both outcomes of one read are kept apart because an edit moves them in opposite directions: a
// Backspace shortens the line but adds three bytes, back, blank and back, to the echo.
struct Typed {
  std::string line;  // what a read_text gives
  std::string echo;
};

// Types keys for two lines (the first read and skipped, so that the second
// has it as template) and reads the second with read_text.
Typed type_second_line(std::string_view first, std::string_view second) {
  // Both lines are queued before the program starts, so the reads inside run_program find their
  // keys waiting.
  MemoryHost host;
  host.type(first);
  host.type(second);
  Typed typed;
  run_program(host, [&] {
    if (!first.empty()) {
      read_text(255);
      skip_line();
    }
    // Drops the echo of the first line, so that typed.echo covers the second line alone.
    host.transcript.clear();
    // The text is copied within the same expression, while the object returned by read_text still
    // exists.
    typed.line = std::string(read_text(255).view());
  });
  typed.echo = host.transcript;
  return typed;
}

// The template is followed by position. With hello as template, two Ctrl-D copy h and e, the typed
// X takes the place of the first l, and the next Ctrl-D copies the second l: heXl. Ctrl-F copies
// all that remains from the current position, so 7 typed over 12 gives 72.
TEST(LineEditor, Keys) {
  struct Case {
    std::string_view first, second, line, echo;
  };
  // The sv suffix keeps each literal's full length. Without it the row of ignored keys would end
  // at its first zero byte. In that row a zero and the byte after it form one key, so neither H
  // (0x48) nor K (0x4b) enters the line.
  const Case cases[] = {
      {""sv, "abc\b\r"sv, "ab"sv, "abc\b \b\r\n"sv},
      {""sv, "\b\x13x\x13\r"sv, ""sv, "x\b \b\r\n"sv},           // Backspace on an empty line; Ctrl-S
      {""sv, "ab\x1b\x06\r"sv, "ab"sv, "ab\b \b\b \bab\r\n"sv},  // Esc, then Ctrl-F brings it back
      {""sv, "ab\x01!\r"sv, "!"sv, "ab\b \b\b \b!\r\n"sv},       // Ctrl-A
      {""sv, "\t\x1a\x03\x0a\x00\x48\x00\x4bq\r"sv, "q"sv, "q\r\n"sv},  // ignored keys
      {"12\r"sv, "\x06\r"sv, "12"sv, "12\r\n"sv},
      {"12\r"sv, "7\x06\r"sv, "72"sv, "72\r\n"sv},
      {"hello\r"sv, "\x04\x04X\x04\r"sv, "heXl"sv, "heXl\r\n"sv},
      {"hi\r"sv, "abc\x1b\x06\x06\r"sv, "abc"sv, "abc\b \b\b \b\b \babc\r\n"sv},  // template: typed and removed
      {"ab\r"sv, "\xe8\x7f\r"sv, "\xe8\x7f"sv, "\xe8\x7f\r\n"sv},  // 127 and codes above are characters
  };
  for (const Case& c : cases) {
    const Typed typed = type_second_line(c.first, c.second);
    EXPECT_EQ(typed.line, c.line) << c.second;
    EXPECT_EQ(typed.echo, c.echo) << c.second;
  }
}

// The line holds 126 characters at most, although read_text is asked for up to 255; Enter still
// ends a full line.
TEST(LineEditor, The127thCharacterIsNeitherStoredNorEchoed) {
  const std::string keys = std::string(127, 'a') + "\r";
  const Typed typed = type_second_line("", keys);
  EXPECT_EQ(typed.line, std::string(126, 'a'));
  EXPECT_EQ(typed.echo, std::string(126, 'a') + "\r\n");
}

// The 80th character fills the row and moves the cursor to the next one, so the Backspace cannot
// reach back to erase it. The line shrinks to 79 while the row still shows 80.
TEST(LineEditor, BackspaceAfterAWrapLeavesTheCharacterVisibleOnTheRowAbove) {
  MemoryHost host;
  host.type(std::string(80, 'w') + "\b\r");
  run_program(host, [] {
    clear_screen();
    EXPECT_EQ(read_text(255).length, 79);
  });
  EXPECT_EQ(window_row(0), std::string(80, 'w'));
}

// Reads one number from the typed lines; nullopt when it stopped with 106.
std::optional<std::int32_t> read_number(std::string_view keys) {
  // A bad number does not stop the run inside read_int; io_check turns the recorded error into the
  // stop with code 106.
  MemoryHost host;
  host.type(keys);
  std::int32_t value = 0;
  const ProgramEnded ended = run_program(host, [&] {
    value = read_int();
    skip_line();
    io_check({0, 0x44});
  });
  if (ended.code == 106) return std::nullopt;
  return value;
}

TEST(ReadInt, Syntax) {
  // Hexadecimal digits fill the 32 bits directly, so $FFFFFFFF is -1, and negating $80000000 wraps
  // to the same value. The lowest integer is written as -2147483647 - 1 because 2147483648 does
  // not fit an int.
  const std::pair<const char*, std::int32_t> valid[] = {
      {"  -5\r", -5},      {"+7\r", 7},    {"$1f\r", 31},         {"-$10\r", -16},
      {"007\r", 7},        {"12 34\r", 12}, {"\r  \r42\r", 42},   {"$FFFFFFFF\r", -1},
      {"$000000001\r", 1}, {"-2147483648\r", -2147483647 - 1},     {"2147483647\r", 2147483647},
      {"$80000000\r", -2147483647 - 1},    {"-$80000000\r", -2147483647 - 1},
      {"00000000000000000000000000000000" "5\r", 0},  // the token is cut after 32 bytes
  };
  for (const auto& [keys, value] : valid) EXPECT_EQ(read_number(keys), value) << keys;
  // A sign must come before the $, at most one sign is taken, and at least one digit must follow.
  // The range ends are tried one step outside: 2147483648, -2147483649 and the 33-bit $100000000.
  for (const char* keys : {"12abc\r", "1.5\r", "1e3\r", "+\r", "-\r", "$\r", "$g\r", "$-1\r",
                           "--5\r", "0x10\r", "2147483648\r", "-2147483649\r", "$100000000\r",
                           "+-1\r", "$+1\r"}) {
    EXPECT_EQ(read_number(keys), std::nullopt) << keys;
  }
}

TEST(ReadInt, EnterOnEmptyLinesMovesOnWithoutPromptingAgain) {
  MemoryHost host;
  host.type("\r   \r9\r");
  run_program(host, [] { EXPECT_EQ(read_int(), 9); });
  EXPECT_EQ(host.transcript, "\r\n   \r\n9\r\n");
}

TEST(ReadText, TakesTheRestOfTheLine) {
  EXPECT_EQ(type_second_line("", "\r").line, "");
  const std::string full(126, 'k');
  EXPECT_EQ(type_second_line("", full + "\r").line, full);
}

// An exercise's shape on the typed keys: it reads the number 5, skips the
// rest of that line, then waits for the final Enter; then runs last.
ProgramEnded read_five_then_final_wait(MemoryHost& host, std::string_view keys,
                                       const std::function<void()>& then = [] {}) {
  // The first skip_line finishes the line holding the 5; the second finds nothing left and has to
  // wait for a new line.
  host.type(keys);
  return run_program(host, [&] {
    EXPECT_EQ(read_int(), 5);
    skip_line();
    skip_line();
    then();
  });
}

TEST(SkipLine, FinalWaitDiscardsTheLine) {
  MemoryHost host;
  const ProgramEnded ended =
      read_five_then_final_wait(host, "5\rignored\r", [] { EXPECT_TRUE(unread_input().empty()); });
  EXPECT_EQ(host.transcript, "5\r\nignored\r\n");
  EXPECT_EQ(ended.code, 0);
}

// The missing Enter after 5 is supplied by the end of input, giving the first line break; the
// final wait gives the second.
TEST(EndOfInput, CompletesATypedLineAndCountsAsTheFinalEnter) {
  MemoryHost host;
  const ProgramEnded ended = read_five_then_final_wait(host, "5");
  EXPECT_EQ(host.transcript, "5\r\n\r\n");
  EXPECT_EQ(ended.code, 0);
}

TEST(EndOfInput, WhenAValueIsStillNeededEndsWith255AndANote) {
  for (const bool text : {false, true}) {
    MemoryHost host;
    host.type("\r");
    const ProgramEnded ended = run_program(host, [&] {
      // An empty line satisfies read_text but not read_int, which passes over it in search of a
      // number. The text case therefore skips that line first, so that both reads meet the end of
      // input.
      if (text) {
        skip_line();
        read_text(255);
      } else {
        read_int();
      }
      ADD_FAILURE() << "a read went on after the input ended";
    });
    EXPECT_EQ(ended.code, 255);
    EXPECT_EQ(ended.message, "");
    EXPECT_FALSE(ended.note.empty());
  }
}

TEST(ParseInt, OneCharacterTexts) {
  // The counter is an int because an eight-bit one would wrap from 255 to 0 and never end the
  // loop.
  for (int c = 0; c < 256; ++c) {
    const auto ch = static_cast<std::uint8_t>(c);
    const ParsedInt parsed = parse_int(char_to_text(ch));
    if (ch >= '0' && ch <= '9') {
      EXPECT_EQ(parsed.value, ch - '0');
      EXPECT_EQ(parsed.error_position, 0);
    } else {
      // These characters may open a number, so the error lies one past the end of the text, at 2;
      // other characters fail at position 1.
      const bool prefix = ch == ' ' || ch == '+' || ch == '-' || ch == '$';
      EXPECT_EQ(parsed.value, 0);
      EXPECT_EQ(parsed.error_position, prefix ? 2 : 1) << c;
    }
  }
}

// Positions count from 1, and 0 means success. Unlike leading blanks, a trailing one is an error:
// in " 1 " it is the third character.
TEST(ParseInt, SkipsLeadingBlanksAndCountsThemInTheErrorPosition) {
  EXPECT_EQ(parse_int("  -12").value, -12);
  EXPECT_EQ(parse_int("  12x").error_position, 5);
  EXPECT_EQ(parse_int("").error_position, 1);
  EXPECT_EQ(parse_int(" 1 ").error_position, 3);
}

}  // namespace
