// A window model in, the bytes that bring a terminal to show it out.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "console/terminal/terminal_screen.h"

namespace {

// Pins down the exact bytes that screen_update and screen_farewell emit while a test edits the
// window model by hand. The fixture shares one static model, screen and byte buffer, so each test
// calls start() to reset them before it relies on them. From then on every expectation depends on
// what was sent earlier in that test: update() returns the bytes of one call only, and an extra or
// missing call shifts the later results. Many tests therefore throw away the result of a first
// update(), which carries the initial clear.
const std::string kClear = "\x1b[2J\x1b[1;1H";
// Expected before the first clear, since many terminals erase with the current background colour.
const std::string kPlainPen = "\x1b[0m";

class TerminalScreenTest : public testing::Test {
 protected:
  // Big: kept out of the stack.
  static inline Window model;
  static inline TerminalScreen screen;
  static inline char bytes[kScreenUpdateMaxBytes];

  // The window is given as columns then rows, the terminal as rows then columns. The model's right
  // and bottom are inclusive: 80 columns give right = 79.
  void start(int columns, int rows, int terminal_rows, int terminal_columns, bool utf8 = true) {
    model.left = 0;
    model.top = 0;
    model.right = columns - 1;
    model.bottom = rows - 1;
    model.x = model.y = 0;
    model.attr = 0x07;
    model.scrolls = model.clears = 0;
    blank_all(0x07);
    screen_start(screen,
                 {static_cast<std::uint8_t>(columns), static_cast<std::uint8_t>(rows)},
                 terminal_rows, terminal_columns, utf8);
  }
  void start() { start(80, 25, 25, 80); }

  void blank_all(std::uint8_t attr) {
    for (auto& row : model.cells) std::fill(std::begin(row), std::end(row), Cell{' ', attr});
  }
  // Raising the counter is what separates a clear from cells that merely turned blank; blank_all()
  // alone leaves it untouched.
  void clear(std::uint8_t attr = 0x07) {
    blank_all(attr);
    model.x = model.y = 0;
    ++model.clears;
  }
  // Leaves the model's cursor where it was, so tests place it themselves. Nothing wraps or is
  // clipped: the text must fit in the row.
  void put(int x, int y, const std::string& text, std::uint8_t attr = 0x07) {
    for (const char ch : text) model.cells[y][x++] = {static_cast<std::uint8_t>(ch), attr};
  }
  void scroll(int count) {
    for (int i = 0; i < count; ++i) {
      // Top row first, so each row is read before it is overwritten.
      for (int y = 0; y < model.bottom; ++y) {
        std::copy(std::begin(model.cells[y + 1]), std::end(model.cells[y + 1]), model.cells[y]);
      }
      std::fill(std::begin(model.cells[model.bottom]), std::end(model.cells[model.bottom]),
                Cell{' ', 0x07});
      ++model.scrolls;
    }
  }
  void cursor(int x, int y) {
    model.x = x;
    model.y = y;
  }
  std::string update(bool bell = false) {
    ByteSink sink{bytes, sizeof bytes, 0};
    screen_update(screen, model, bell, sink);
    // Copies the bytes out, because the next update or farewell reuses the buffer.
    return {bytes, sink.size};
  }
  std::string farewell(bool to_new_row = false) {
    ByteSink sink{bytes, sizeof bytes, 0};
    screen_farewell(screen, to_new_row, sink);
    return {bytes, sink.size};
  }
};

TEST_F(TerminalScreenTest, FirstShowClearsDrawsAndPlacesTheCursor) {
  start();
  clear();
  put(0, 0, "Hi");
  cursor(2, 0);
  EXPECT_EQ(update(), kPlainPen + kClear + "Hi");
  EXPECT_EQ(update(), "") << "nothing changed, nothing sent";
  cursor(5, 3);
  // Terminal positions count from 1 with the row first: x 5, y 3 becomes 4;6.
  EXPECT_EQ(update(), "\x1b[4;6H");
  put(5, 3, "z");
  cursor(6, 3);
  EXPECT_EQ(update(), "z") << "only the changed cell, the cursor after it";
}

// The attribute holds the foreground in its low four bits, the background in the next three and
// blink in the top one. Red and blue swap places in the terminal's numbering: 0x4E is bright
// yellow (93) on red (4 becomes 41). Foreground 7 and background 0 add no code, being the
// defaults.
TEST_F(TerminalScreenTest, ColoursOfTheAttribute) {
  const struct {
    std::uint8_t attr;
    const char* pen;
  } cases[] = {
      {0x07, ""},                   // light grey on black: the terminal's defaults
      {0x00, "\x1b[0;30m"},         {0x01, "\x1b[0;34m"},    {0x02, "\x1b[0;32m"},
      {0x03, "\x1b[0;36m"},         {0x04, "\x1b[0;31m"},    {0x05, "\x1b[0;35m"},
      {0x06, "\x1b[0;33m"},         {0x08, "\x1b[0;90m"},    {0x09, "\x1b[0;94m"},
      {0x0C, "\x1b[0;91m"},         {0x0E, "\x1b[0;93m"},    {0x0F, "\x1b[0;97m"},
      {0x17, "\x1b[0;44m"},         {0x70, "\x1b[0;30;47m"}, {0x4E, "\x1b[0;93;41m"},
      {0x84, "\x1b[0;5;31m"},       {0x87, "\x1b[0;5m"},     {0xF1, "\x1b[0;5;34;47m"},
  };
  for (const auto& c : cases) {
    start();
    clear();
    update();
    put(0, 0, "x", c.attr);
    cursor(1, 0);
    EXPECT_EQ(update(), std::string(c.pen) + "x") << "attribute " << int{c.attr};
  }
}

TEST_F(TerminalScreenTest, PenSentOnlyWhenItChanges) {
  start();
  clear();
  update();
  put(0, 0, "ab", 0x14);
  put(2, 0, "cd");
  cursor(4, 0);
  EXPECT_EQ(update(), "\x1b[0;31;44mab" + kPlainPen + "cd");
  put(4, 0, "ef", 0x14);
  cursor(6, 0);
  EXPECT_EQ(update(), "\x1b[0;31;44mef");
  // The pen outlives an update: it is still 0x14 from "ef", so the letter goes out alone.
  put(6, 0, "g", 0x14);
  cursor(7, 0);
  EXPECT_EQ(update(), "g");
}

TEST_F(TerminalScreenTest, ScrollsFollowTheWindow) {
  start(80, 3, 3, 80);
  clear();
  put(0, 0, "a");
  put(0, 1, "b");
  put(0, 2, "c", 0x04);
  cursor(1, 2);
  update();
  scroll(1);
  cursor(0, 2);
  // The pen reset first, so that the row brought in is plain; nothing redrawn.
  EXPECT_EQ(update(), kPlainPen + "\x1b[3;1H\n\x1b[3;1H");
  put(0, 2, "d");
  cursor(1, 2);
  EXPECT_EQ(update(), "d");
  scroll(7);  // more than the window holds: each row scrolls off once
  // The cursor stays at 1,2, just where writing this letter leaves the terminal's, so no move
  // follows it.
  put(0, 2, "e");
  EXPECT_EQ(update(), "\x1b[3;1H\n\n\n\x1b[3;1He");
}

TEST_F(TerminalScreenTest, ClearScreen) {
  start();
  clear();
  put(0, 0, "abc", 0x04);
  cursor(3, 0);
  update();
  clear();
  scroll(2);  // a clear in the same show makes the scrolls moot
  EXPECT_EQ(update(), kPlainPen + kClear);
  clear(0x17);  // blue: every cell must be drawn blue
  const std::string blue = update();
  EXPECT_EQ(blue.substr(0, kClear.size()), kClear);
  // Escape sequences contain no spaces, so this counts drawn cells.
  EXPECT_EQ(std::count(blue.begin(), blue.end(), ' '), 80 * 25);
  EXPECT_EQ(blue.find("\x1b[0;44m"), kClear.size());
  EXPECT_EQ(blue.find("\x1b[0;44m", kClear.size() + 1), std::string::npos);
}

// Control codes in cells (09, 85, 7F) must not reach the terminal raw: they become U+FFFD in UTF-8
// and "?" otherwise. Each cell still takes one column, so no cursor move is expected.
TEST_F(TerminalScreenTest, GlyphsOfTheBytes) {
  const std::string row = "A\xe8\x09\x85\x7f\xa0\xff";
  start();
  clear();
  put(0, 0, row);
  cursor(7, 0);
  EXPECT_EQ(update(), kPlainPen + kClear + "A\xc4\x8d\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xc2\xa0\xcb\x99");
  start(80, 25, 25, 80, false);
  clear();
  put(0, 0, row);
  cursor(7, 0);
  EXPECT_EQ(update(), kPlainPen + kClear + "A\xe8???\xa0\xff");
}

TEST_F(TerminalScreenTest, NothingWrittenPastTheLastColumn) {
  for (const int terminal_columns : {80, 100}) {
    start(80, 25, 25, terminal_columns);
    clear();
    update();
    put(0, 0, std::string(80, 'x'));
    // The move is expected at both widths, although only the 80-column terminal is full at that
    // point.
    cursor(0, 1);
    EXPECT_EQ(update(), std::string(80, 'x') + "\x1b[2;1H") << terminal_columns;
  }
  start(40, 25, 25, 30);  // a window wider than a narrow terminal: the view follows the cursor
  clear();
  update();
  put(0, 0, std::string(29, 'x'));
  cursor(29, 0);
  EXPECT_EQ(update(), std::string(29, 'x'));
  put(29, 0, std::string(11, 'y'));
  // The view is 30 columns wide, so column 39 needs a left edge of 10: x from 10 to 28 (19 cells),
  // y from 29 to 39 (11).
  cursor(39, 0);
  EXPECT_EQ(update(), "\x1b[1;1H\x1b[J" + std::string(19, 'x') + std::string(11, 'y') + "\x1b[1;30H")
      << "the view moved right by 10 columns: drawn anew, nothing past its last column";
}

TEST_F(TerminalScreenTest, ScrollRegionWhenTheWindowIsShorter) {
  start();
  clear();
  update();
  EXPECT_EQ(farewell(), kPlainPen);
  start(80, 25, 30, 80);
  clear();
  put(0, 0, "a");
  cursor(1, 0);
  EXPECT_EQ(update(), "\x1b[1;25r" + kPlainPen + kClear + "a");
  // On a 30-row terminal a line feed in row 25 would only move the cursor down; the region set
  // above makes it scroll.
  scroll(1);
  cursor(0, 24);
  EXPECT_EQ(update(), "\x1b[25;1H\n\x1b[25;1H") << "the scroll stays inside the region";
  // The literals are split because a hex escape would swallow the digit after it.
  EXPECT_EQ(farewell(), kPlainPen + "\x1b" "7\x1b[r\x1b" "8")
      << "the region reset homes the cursor: it is saved and restored around it";
}

TEST_F(TerminalScreenTest, BellAfterTheDrawing) {
  start();
  clear();
  put(0, 0, "a");
  cursor(1, 0);
  EXPECT_EQ(update(true), kPlainPen + kClear + "a\a");
  EXPECT_EQ(update(), "");
}

TEST_F(TerminalScreenTest, ForgottenScreenIsDrawnWhole) {
  start();
  clear();
  put(0, 0, "Hi");
  cursor(2, 0);
  update();
  // The model does not change from here on, so all that follows comes from the lost knowledge of
  // the terminal.
  screen_forget(screen);
  // The region as it must be, the display erased from the top left corner
  // (not cleared, which would push it into the scrollback), then every cell.
  EXPECT_EQ(update(), "\x1b[r" + kPlainPen + "\x1b[1;1H\x1b[JHi");
}

TEST_F(TerminalScreenTest, FarewellStartsTheNextRow) {
  start();
  clear();
  put(0, 0, "ab");
  cursor(2, 0);
  update();
  EXPECT_EQ(farewell(true), kPlainPen + "\r\n") << "inside a row";
  EXPECT_EQ(farewell(false), kPlainPen) << "a message follows at the cursor";
  cursor(0, 1);
  // Needed before the farewell, which sees the screen's last shown cursor and not the model's.
  update();
  EXPECT_EQ(farewell(true), kPlainPen) << "at the left edge already";
}

}  // namespace
