// The window model: a grid of cells (a character byte and an attribute
// byte), one cursor and the current attribute, over the whole screen of the
// host it is shown on. put_char is the character output: every byte that
// reaches the screen passes it, and the host sees each one.
#pragma once

#include <cstdint>

class Host;

constexpr int kMaxColumns = 80;
constexpr int kMaxRows = 255;

// Attribute byte: bits 0-3 foreground, 4-6 background, 7 blink.
constexpr std::uint8_t kBlinkBit = 0x80;
constexpr std::uint8_t kBackgroundBits = 0x70;

// The control bytes of the character output; every other byte is a glyph.
constexpr std::uint8_t kBell = 7;
constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kCarriageReturn = 13;

struct Cell {
  std::uint8_t ch;
  std::uint8_t attr;
};

// Cells change only under the cursor (put_char) and by scrolling or
// clearing, and the cursor moves up only by a clear. So the rows changed
// since any moment without a clear lie between the cursor's row then, less
// the scrolls since, and its row now: a screen draws only those.
struct Window {
  int left, right, top, bottom;  // edges, inclusive: the whole screen
  int x, y;                      // the cursor
  std::uint8_t attr;             // current attribute
  std::uint32_t scrolls;  // times the window has scrolled up, for the screen to follow
  std::uint32_t clears;   // times clear_screen has run
  Cell cells[kMaxRows][kMaxColumns];
};

extern Window window;

// Sets up the window over the whole of host's screen, blank, the cursor at
// the top left; the current attribute is the host's start attribute without
// its blink bit. Every byte put and every show goes to host from now on.
void window_setup(Host& host);

// The character output: one byte at the cursor, or its control action.
void put_char(std::uint8_t byte);
// Shows the window as it now stands (after an echo or a flush).
void show_window();

void clear_screen();
void set_text_color(std::uint8_t color);
