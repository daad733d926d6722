// The text window and the console output. The window is a model of the
// screen: cells of a character byte and an attribute byte, one cursor, the
// current and start attributes. Output is appended to a 128-byte buffer that
// reaches the window, through the character output, when it is flushed.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/types.h"

struct ScreenSize;

constexpr int kMaxColumns = 80;
constexpr int kMaxRows = 255;
constexpr std::size_t kOutputBufferBytes = 128;

// Attribute byte: bits 0-3 foreground, 4-6 background, 7 blink.
constexpr std::uint8_t kBlinkBit = 0x80;

struct Cell {
  std::uint8_t ch;
  std::uint8_t attr;
};

struct Window {
  int left, right, top, bottom;  // edges, inclusive: the whole screen
  int x, y;                      // the cursor
  std::uint8_t attr;             // current attribute
  std::uint8_t start_attr;
  std::uint32_t scrolls;  // times the window has scrolled up, for the screen to follow
  std::uint32_t clears;   // times clear_screen has run
  Cell cells[kMaxRows][kMaxColumns];
};

extern Window window;

// Sets up the window over the whole screen, the cursor at the top left.
void window_setup(ScreenSize size, std::uint8_t start_attr);

// The character output: one byte at the cursor, or its control action.
void put_char(std::uint8_t byte);
// Shows the window as it now stands (after an echo or a flush).
void show_window();

void clear_screen();
void set_text_color(std::uint8_t color);

void write_text(const ShortText& text, std::int16_t width);
void write_char(std::uint8_t ch, std::int16_t width);
void write_int(std::int32_t value, std::int16_t width);
// Appends item in a field of width characters, blanks first.
void write_field(std::string_view item, std::int16_t width);
void write_end();
void write_newline();

// Puts the buffered output on the screen and calls check_break.
void flush_output();
// Empties the output buffer (start-up).
void reset_output();
