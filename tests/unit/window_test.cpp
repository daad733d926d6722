// The window model, the character output and the write operations.
#include <gtest/gtest.h>

#include <string>

#include "console/frame.h"
#include "console/line_input.h"
#include "console/window.h"
#include "console/write.h"
#include "tests/support/memory_host.h"

namespace {

// Drives the character output and the write operations against a MemoryHost, then looks at the
// global window or at the host's transcript. put sends bytes straight to the window through
// put_char, while written runs one write statement and returns what reached the host. Write
// operations collect their output, so a statement has to be closed with write_end or write_newline
// before its effect is checked. The tests after the fixture start their own host, for other
// settings or to see the program end.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override { start_program(host); }
  void put(std::string_view bytes) {
    for (const char ch : bytes) put_char(static_cast<std::uint8_t>(ch));
  }
  // The output of one statement.
  std::string written(const std::function<void()>& statement) {
    // Drops what earlier statements left in the transcript, so each result stands alone.
    host.transcript.clear();
    statement();
    write_end();
    return host.transcript;
  }
  MemoryHost host;
};

TEST_F(WindowTest, ControlBytes) {
  clear_screen();
  put("ab\nA");
  EXPECT_EQ(window_row(0), "ab");
  EXPECT_EQ(window_row(1), "  A");  // a line feed keeps the column
  // The return goes to column 0, where both backspaces have no effect. X lands there and leaves
  // the cursor in column 1.
  put("\r\b\bX\a");
  EXPECT_EQ(window_row(1), "X A");  // backspace stops at the left edge
  EXPECT_EQ(window.x, 1);           // the bell moves nothing
  put("\bY\t");
  EXPECT_EQ(window_row(1), "Y\tA");  // backspace does not erase; a Tab is a glyph
}

TEST_F(WindowTest, WrapsAsSoonAsTheLastColumnIsFilled) {
  clear_screen();
  write_text("...do kojeg broja: 5", 0);
  // An empty text in a field of 60 is 60 blanks. With the 20 characters before it they fill the 80
  // columns exactly, so the cursor is already on row 1 when the newline moves it to row 2.
  write_text("", 60);
  write_end();
  EXPECT_EQ(window.x, 0);
  EXPECT_EQ(window.y, 1);
  write_newline();
  EXPECT_EQ(window.y, 2);
  EXPECT_EQ(window_row(1), "");
}

TEST_F(WindowTest, BottomRightCellScrollsAtOnceWithABlankRowInTheCurrentAttribute) {
  clear_screen();
  put("top");
  window.y = window.bottom;
  window.x = window.right;
  set_text_color(4 + 16);
  window.attr = static_cast<std::uint8_t>(window.attr | 0x10);  // blue background
  put("Z");
  EXPECT_EQ(window.scrolls, 1U);
  EXPECT_EQ(window.x, 0);
  EXPECT_EQ(window.y, window.bottom);
  EXPECT_EQ(window_row(window.bottom - 1), std::string(79, ' ') + "Z");
  EXPECT_EQ(window_row(0), "");  // the top row is lost
  // 0x94 is blink 0x80, blue background 0x10 and foreground 4; the row scrolled in takes all of
  // it.
  EXPECT_EQ(window.cells[window.bottom][0].attr, 0x94);
}

TEST_F(WindowTest, FieldWidths) {
  EXPECT_EQ(written([] { write_int(-32768, 0); }), "-32768");
  EXPECT_EQ(written([] { write_int(7, 3); }), "  7");
  EXPECT_EQ(written([] { write_int(123, 2); }), "123");
  // Written as a subtraction because 2147483648 does not fit an int, so the lowest value cannot be
  // a plain int literal.
  EXPECT_EQ(written([] { write_int(-2147483647 - 1, 0); }), "-2147483648");
  EXPECT_EQ(written([] { write_int(0, -5); }), "0");
  EXPECT_EQ(written([] { write_char('x', 1); }), "x");
  EXPECT_EQ(written([] { write_char('x', 4); }), "   x");
  EXPECT_EQ(written([] { write_text("", 0); }), "");
  EXPECT_EQ(written([] { write_text("ab", 3); }), " ab");
}

TEST_F(WindowTest, SetTextColorKeepsTheBackground) {
  window.attr = 0x17;  // light grey on blue
  set_text_color(4);
  EXPECT_EQ(window.attr, 0x14);
  // 20 is 16 + 4: the 16 becomes the blink bit 0x80. Colour 7 below has no 16 and clears it again.
  set_text_color(20);
  EXPECT_EQ(window.attr, 0x94);
  set_text_color(7);
  EXPECT_EQ(window.attr, 0x17);
}

TEST_F(WindowTest, CharactersTakeTheAttributeCurrentWhenTheirStatementEnds) {
  clear_screen();
  write_char('a', 0);
  set_text_color(4);
  // The character is still waiting when the colour changes and reaches the window only here, so it
  // turns red.
  write_end();
  EXPECT_EQ(window.cells[0][0].attr, 4);
}

TEST(WindowSetup, StartAttributeNeverBlinksAndClearUsesIt) {
  MemoryHost host;
  host.attribute = 0x9E;
  host.size = {40, 50};
  start_program(host);
  // 0x9E without the blink bit 0x80 is 0x1E.
  EXPECT_EQ(window.attr, 0x1E);  // the current attribute starts as the start attribute
  EXPECT_EQ(window.right, 39);
  EXPECT_EQ(window.bottom, 49);
  window.x = 5;
  clear_screen();
  EXPECT_EQ(window.cells[49][39].attr, 0x1E);
  EXPECT_EQ(window.x, 0);
}

TEST(Output, ReachesTheScreenInPiecesOf128EachFollowedByTheBreakCheck) {
  MemoryHost host;
  const ProgramEnded ended = run_program(host, [&] {
    host.break_pressed = true;
    write_text(ShortText(std::string(200, 'x')), 0);
  });
  // The first 128 characters appear in full before the break is noticed; the other 72 are never
  // shown.
  EXPECT_EQ(host.transcript, std::string(128, 'x') + "^C\r\n");
  EXPECT_EQ(ended.code, 255);
}

TEST(Output, EmptyStatementStillChecksTheBreak) {
  MemoryHost host;
  const ProgramEnded ended = run_program(host, [&] {
    host.break_pressed = true;
    write_text("", 0);
    write_end();
    // Reached only if both calls return, as noticing the break ends the program inside one of
    // them.
    ADD_FAILURE() << "the break was not noticed";
  });
  EXPECT_EQ(ended.code, 255);
}

}  // namespace
