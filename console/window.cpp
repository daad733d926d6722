#include "console/window.h"

#include <algorithm>

#include "console/frame.h"
#include "console/host/host.h"

Window window;

namespace {

struct OutputBuffer {
  std::uint8_t bytes[kOutputBufferBytes];
  std::size_t count;
};

OutputBuffer output;

Host& host() { return *run_state.host; }

// Whole rows at a time: a program that writes many lines scrolls at every one.
void blank_row(int y) {
  Cell* const row = window.cells[y];
  std::fill(row + window.left, row + window.right + 1, Cell{' ', window.attr});
}

void scroll_up() {
  for (int y = window.top; y < window.bottom; ++y) {
    const Cell* const below = window.cells[y + 1];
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

void append_byte(std::uint8_t byte) {
  output.bytes[output.count++] = byte;
  if (output.count == kOutputBufferBytes) flush_output();
}

void append_blanks(std::int16_t width, std::size_t item_size) {
  for (int n = width - static_cast<int>(item_size); n > 0; --n) append_byte(' ');
}

}  // namespace

void window_setup(ScreenSize size, std::uint8_t start_attr) {
  window.left = 0;
  window.top = 0;
  window.right = size.columns - 1;
  window.bottom = size.rows - 1;
  window.x = 0;
  window.y = 0;
  window.start_attr = static_cast<std::uint8_t>(start_attr & ~kBlinkBit);
  window.attr = window.start_attr;
  window.scrolls = 0;
  window.clears = 0;
  for (int y = window.top; y <= window.bottom; ++y) blank_row(y);
}

void put_char(std::uint8_t byte) {
  host().put(byte);
  switch (byte) {
    case 7:
      return;
    case 8:
      if (window.x > window.left) --window.x;
      return;
    case 10:
      line_feed();
      return;
    case 13:
      window.x = window.left;
      return;
    default:
      window.cells[window.y][window.x] = {byte, window.attr};
      if (++window.x > window.right) {
        window.x = window.left;
        line_feed();
      }
  }
}

void show_window() { host().show(window); }

void clear_screen() {
  for (int y = window.top; y <= window.bottom; ++y) blank_row(y);
  window.x = window.left;
  window.y = window.top;
  ++window.clears;
}

void set_text_color(std::uint8_t color) {
  const auto low = static_cast<std::uint8_t>(color >= 16 ? (color % 16) | kBlinkBit : color);
  window.attr = static_cast<std::uint8_t>((window.attr & 0x70) | low);
}

void write_field(std::string_view item, std::int16_t width) {
  if (run_state.pending_io != 0) return;
  append_blanks(width, item.size());
  for (const char ch : item) append_byte(static_cast<std::uint8_t>(ch));
}

void write_text(const ShortText& text, std::int16_t width) { write_field(text.view(), width); }

void write_char(std::uint8_t ch, std::int16_t width) {
  const char item = static_cast<char>(ch);
  write_field({&item, 1}, width);
}

void write_int(std::int32_t value, std::int16_t width) {
  char digits[11];
  std::size_t start = sizeof digits;
  // The magnitude as unsigned, so that -2147483648 needs no special case.
  std::uint32_t magnitude = value < 0 ? 0U - static_cast<std::uint32_t>(value)
                                      : static_cast<std::uint32_t>(value);
  do {
    digits[--start] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) digits[--start] = '-';
  write_field({digits + start, sizeof digits - start}, width);
}

void write_end() {
  if (run_state.pending_io != 0) return;
  flush_output();
}

void write_newline() {
  if (run_state.pending_io != 0) return;
  append_byte('\r');
  append_byte('\n');
  flush_output();
}

void flush_output() {
  const std::size_t count = output.count;
  output.count = 0;
  for (std::size_t i = 0; i < count; ++i) put_char(output.bytes[i]);
  show_window();
  check_break();
}

void reset_output() { output.count = 0; }
