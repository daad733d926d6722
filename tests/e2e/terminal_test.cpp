// The exercises in a pseudo-terminal of 80 by 25, read through a terminal
// emulator: what the screen shows, where the cursor stands, the colours, the
// editing keys, and that the terminal's settings come back as they were.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/pty_checks.h"
#include "tests/support/pty_session.h"
#include "tests/support/transcript.h"
#include "tests/support/window_text.h"

namespace {

// The row comparisons use text with its trailing blanks cut, so a match on this prompt does not
// show that its last blank was written; the cursor checks do that.
constexpr const char* kCountPrompt = "...do kojeg broja:";  // trailing blank cut

std::vector<std::string> window_rows(const std::string& text, int columns, int rows) {
  return window_text(text, columns, rows).rows;
}

TEST(Terminal, CountUpShowsPromptResultAndCursor) {
  PtySession session("count_up");
  ASSERT_TRUE(session.wait_for_row(0, kCountPrompt)) << session.screen();
  // The prompt's 18 characters and its trailing blank fill columns 0 to 18, which leaves the
  // cursor in column 19.
  EXPECT_EQ(session.cursor(), (CursorPosition{19, 0}));
  session.send("5\r");
  ASSERT_TRUE(session.wait_for_row(1, "1 2 3 4 5")) << session.screen();
  EXPECT_EQ(session.row(0), "...do kojeg broja: 5");
  // Each number is followed by a blank, the last one too: "1 2 3 4 5 " is ten characters, so the
  // cursor stands in column 10 although the row reads as nine.
  EXPECT_EQ(session.cursor(), (CursorPosition{10, 1}));
  const CellLook plain = session.look(0, 1);
  EXPECT_EQ(plain.foreground, kDefaultColour);
  EXPECT_EQ(plain.background, kDefaultColour);
  // The program holds its result until a second Enter; the line end written on the way out then
  // takes the cursor to the start of row 2.
  session.send("\r");
  expect_exit(session, 0);
  EXPECT_EQ(session.cursor(), (CursorPosition{0, 2}));
  EXPECT_EQ(session.row(1), "1 2 3 4 5");
}

TEST(Terminal, OutputWrapsWhenTheLastColumnIsFilled) {
  PtySession session("count_up");
  ASSERT_TRUE(session.wait_for_row(0, kCountPrompt));
  session.send("30\r");
  const std::string numbers = numbers_up_to(30);  // 81 characters
  // Nine numbers of two characters and 21 of three, blanks counted, make 18 + 63 = 81. The first
  // 80 end in "30" and fill row 1 exactly. This wait can succeed before the last blank has
  // arrived, which is why the cursor is polled next and not read once.
  ASSERT_TRUE(session.wait_for_row(1, numbers.substr(0, 80))) << session.screen();
  // The blank after 30 went to the next row, and the cursor after it.
  EXPECT_TRUE(session.wait_until([&] { return session.cursor() == CursorPosition{1, 2}; }))
      << session.cursor().x << "," << session.cursor().y;
  session.send("\r");
  expect_exit(session, 0);
  EXPECT_EQ(session.cursor(), (CursorPosition{0, 3}));
}

TEST(Terminal, NarrowTerminalGetsFortyColumns) {
  PtyOptions options;
  options.columns = 60;
  options.rows = 30;
  PtySession session("count_up", options);
  ASSERT_TRUE(session.wait_for_row(0, kCountPrompt));
  session.send("30\r");
  // The 60 columns are not used in full: the text must wrap at 40. Its 81 characters split into
  // 40, 40 and 1, so expected[0] and expected[1] belong on screen rows 1 and 2, and the last blank
  // leaves the cursor at column 1 of row 3.
  const std::vector<std::string> expected = window_rows(numbers_up_to(30), 40, 3);
  ASSERT_TRUE(session.wait_for_row(2, expected[1])) << session.screen();
  EXPECT_EQ(session.row(1), expected[0]);
  EXPECT_EQ(session.cursor(), (CursorPosition{1, 3}));
  session.send("\r");
  expect_exit(session, 0);
}

TEST(Terminal, ScrollingFollowsTheWindow) {
  PtySession session("count_up");
  ASSERT_TRUE(session.wait_for_row(0, kCountPrompt));
  session.send("700\r");
  // The numbers take 18 + 270 + 2404 = 2692 characters, or 34 rows of 80. With the prompt row that
  // makes 35, so ten rows scroll off the top. The prompt and the typed answer must be part of the
  // expected text, or every row would be off by one.
  const std::vector<std::string> expected =
      window_rows("...do kojeg broja: 700\r\n" + numbers_up_to(700), 80, 25);
  // All 25 rows are compared in one poll, since a single row may match while output is still
  // scrolling.
  ASSERT_TRUE(session.wait_until([&] {
    for (int y = 0; y < 25; ++y) {
      if (session.row(y) != expected[static_cast<std::size_t>(y)]) return false;
    }
    return true;
  })) << session.screen();
  session.send("\r");
  expect_exit(session, 0);
}

// typed and echoes are paired by index, so echoes needs an entry for every piece typed. The final
// Enter is not part of typed, and result is row 1 with its trailing blank cut.
struct EditCase {
  const char* name;
  std::vector<std::string> typed;  // each sent once the echo of the one before is shown,
                                   // so that a lone Esc is not taken for a sequence's start
  std::vector<std::string> echoes; // the prompt row after each piece
  const char* result;
};

TEST(Terminal, EditingKeys) {
  // In the last case the 9 has to be gone again: Ctrl-S takes it back as Backspace would, while
  // Ctrl-Z and Tab add nothing. The result row confirms the value, because an echo alone could
  // match before the remaining keys were handled.
  const EditCase cases[] = {
      {"erase key 127 is Backspace", {"78\x7f"}, {"...do kojeg broja: 7"}, "1 2 3 4 5 6 7"},
      {"Backspace 8", {"78\b"}, {"...do kojeg broja: 7"}, "1 2 3 4 5 6 7"},
      {"a lone Esc erases the line", {"99", "\x1b", "4"},
       {"...do kojeg broja: 99", kCountPrompt, "...do kojeg broja: 4"}, "1 2 3 4"},
      {"cursor, editing and function keys are ignored",
       {"3\x1b[A\x1b[D\x1bOB\x1b[3~\x1b[15~\x1bOP\x1b[1;5C\x1b[200~"}, {"...do kojeg broja: 3"},
       "1 2 3"},
      {"Alt letters are ignored", {"2\x1bx\x1b" "b"}, {"...do kojeg broja: 2"}, "1 2"},
      {"Ctrl-Z, Tab and Ctrl-S", {"6\x1a\t9\x13"}, {"...do kojeg broja: 6"}, "1 2 3 4 5 6"},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new session for each case keeps the edits of one from reaching the next. A failed ASSERT
    // leaves the whole test, so the cases after it do not run.
    PtySession session("count_up");
    ASSERT_TRUE(session.wait_for_row(0, kCountPrompt));
    for (std::size_t i = 0; i < c.typed.size(); ++i) {
      session.send(c.typed[i]);
      ASSERT_TRUE(session.wait_for_row(0, c.echoes[i])) << session.screen();
    }
    session.send("\r");
    ASSERT_TRUE(session.wait_for_row(1, c.result)) << session.screen();
    session.send("\r");
    expect_exit(session, 0);
  }
}

TEST(Terminal, LatinTwoLettersTypedAsUtf8) {
  PtySession session("vowel_paint");
  ASSERT_TRUE(session.wait_for_row(0, "...poruka:"));
  session.send("čaša\r");
  ASSERT_TRUE(session.wait_for_row(1, "čaša")) << session.screen();
  EXPECT_EQ(session.row(0), "...poruka: čaša");
  // Each accented letter takes one cell although it is typed as two bytes, so the four letters
  // stand in columns 0 to 3 and the vowels in 1 and 3.
  EXPECT_EQ(session.look(0, 1).foreground, kDefaultColour);
  EXPECT_EQ(session.look(1, 1).foreground, 1);  // red
  EXPECT_EQ(session.look(2, 1).foreground, kDefaultColour);
  EXPECT_EQ(session.look(3, 1).foreground, 1);
  EXPECT_EQ(session.look(3, 1).background, kDefaultColour);
  session.send("\r");
  expect_exit(session, 0);
}

TEST(Terminal, CharactersWithoutGlyphOrLatinTwoForm) {
  PtySession session("vowel_strip");
  ASSERT_TRUE(session.wait_for_row(0, "...poruka:"));
  // U+0085 is the byte 0x85, which has no glyph; the euro sign has no Latin-2 byte.
  session.send("x\xc2\x85\xe2\x82\xac" "a\r");
  ASSERT_TRUE(session.wait_for_row(1, "x\xef\xbf\xbd")) << session.screen();
  // The byte without a glyph shows as U+FFFD, and the euro sign leaves no cell at all. The literal
  // is split before "a" because a hex escape would otherwise take that letter as one more digit.
  EXPECT_EQ(session.row(0), "...poruka: x\xef\xbf\xbd" "a");
  session.send("\r");
  expect_exit(session, 0);
}

TEST(Terminal, OtherCodesetPassesBytes) {
  PtyOptions options;
  options.lang = "hr_HR.ISO-8859-2";
  PtySession session("vowel_strip", options);
  ASSERT_TRUE(session.wait_for_row(0, "...poruka:"));
  session.send("\xe8" "a\r");  // Latin-2 c with caron, then a
  // Echoed and written back as the one byte, not as its UTF-8 form.
  const auto count_latin2_bytes = [&] {
    std::size_t count = 0;
    for (const char ch : session.received()) count += ch == '\xe8' ? 1 : 0;
    return count;
  };
  // One of the two bytes is the echo and the other the result, from which only the "a" was
  // stripped.
  ASSERT_TRUE(session.wait_until([&] { return count_latin2_bytes() == 2; }));
  EXPECT_EQ(session.received().find("\xc4\x8d"), std::string::npos);
  session.send("\r");
  expect_exit(session, 0);
}

TEST(Terminal, RunTimeErrorMessageAtTheCursor) {
  PtySession session("count_up");
  ASSERT_TRUE(session.wait_for_row(0, kCountPrompt));
  session.send("abc\r");
  // No second Enter is sent: the error ends the program by itself, with its number as the exit
  // code.
  expect_exit(session, 106);
  EXPECT_EQ(session.row(0), "...do kojeg broja: abc");
  // The first 21 characters are the fixed part of the message; the address after them is left out
  // of the comparison.
  EXPECT_EQ(session.row(1).substr(0, 21), "Runtime error 106 at ");
  EXPECT_EQ(session.look(0, 1).foreground, kDefaultColour);
  EXPECT_EQ(session.cursor(), (CursorPosition{0, 2}));
}

TEST(Terminal, DumbTerminalGetsTheTranscript) {
  PtyOptions options;
  options.term = "dumb";
  PtySession session("count_up", options);
  // The whole output is compared, not a screen row, so a single control sequence before or after
  // the prompt would make this fail.
  ASSERT_TRUE(session.wait_until([&] { return session.received() == "...do kojeg broja: "; }))
      << visible(session.received());
  session.send("5\r");
  ASSERT_TRUE(session.wait_until([&] { return session.received().ends_with("1 2 3 4 5 "); }))
      << visible(session.received());
  session.send("\r");
  expect_exit(session, 0);
  // The terminal's own output processing turns each LF into CR LF.
  EXPECT_EQ(visible(session.received()), visible("...do kojeg broja: 5\r\r\n1 2 3 4 5 \r\r\n"));
}

TEST(Terminal, NoteOnStandardErrorStartsItsOwnRow) {
  PtyOptions options;
  options.input_pipe = true;
  PtySession session("read_limit", options);
  // Input comes from a pipe here, so nothing echoes an Enter and the cursor is still behind the
  // prompt when the input ends. The note must therefore begin a row of its own.
  session.pipe_input("");  // ends at once
  expect_exit(session, 255);
  EXPECT_EQ(session.row(0), "do kojeg broja:");
  EXPECT_TRUE(session.row(1).starts_with("input ended")) << session.screen();
}

}  // namespace
