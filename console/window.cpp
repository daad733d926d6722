/*
 * Keeps the screen as a grid of character and attribute cells that each byte updates at once,
 * while the host draws it only when show_window passes it on. window_setup has to run first, since
 * it sets the host pointer, the bounds and the attribute the other functions work from.
 */
#include "console/window.h"

#include <algorithm>

#include "console/host_interface.h"

Window window;

namespace {

Host* shown_on = nullptr;

// Whole rows at a time: a program that writes many lines scrolls at every one.
void blank_row(int y) {
  Cell* const row = window.cells[y];
  std::fill(row + window.left, row + window.right + 1, Cell{' ', window.attr});
}

void scroll_up() {
  // Top row first, so each row is read before the next step overwrites it.
  for (int y = window.top; y < window.bottom; ++y) {
    const Cell* below = window.cells[y + 1];
    std::copy(below + window.left, below + window.right + 1, window.cells[y] + window.left);
  }
  blank_row(window.bottom);
  ++window.scrolls;
}

void line_feed() {
  if (window.y < window.bottom) {
    ++window.y;
  } else {
    scroll_up();
  }
}

}  // namespace

void window_setup(Host& host) {
  shown_on = &host;
  const ScreenSize size = host.screen_size();
  window.left = 0;
  window.top = 0;
  window.right = size.columns - 1;
  window.bottom = size.rows - 1;
  window.x = 0;
  window.y = 0;
  window.attr = static_cast<std::uint8_t>(host.start_attribute() & ~kBlinkBit);
  window.scrolls = 0;
  window.clears = 0;
  // Comes last because blank_row uses the bounds and attribute set above.
  for (int y = window.top; y <= window.bottom; ++y) blank_row(y);
}

void put_char(std::uint8_t byte) {
  shown_on->put(byte);
  switch (byte) {
    case kBell:
      return;
    case kBackspace:
      // Moves only: the cell keeps its character, and the left edge stops it.
      if (window.x > window.left) --window.x;
      return;
    case kLineFeed:
      line_feed();
      return;
    case kCarriageReturn:
      window.x = window.left;
      return;
    default:
      window.cells[window.y][window.x] = {byte, window.attr};
      // Wraps at once: with right at 79, a character in column 79 leaves x at 0 one row down, and
      // on the bottom row it scrolls.
      if (++window.x > window.right) {
        window.x = window.left;
        line_feed();
      }
  }
}

void show_window() { shown_on->show(window); }

void clear_screen() {
  for (int y = window.top; y <= window.bottom; ++y) blank_row(y);
  window.x = window.left;
  window.y = window.top;
  ++window.clears;
}

void set_text_color(std::uint8_t color) {
  // Colour 20 gives 4 plus the blink bit.
  const auto low = static_cast<std::uint8_t>(color >= 16 ? (color % 16) | kBlinkBit : color);
  window.attr = static_cast<std::uint8_t>((window.attr & kBackgroundBits) | low);
}
