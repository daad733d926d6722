// The sequences sent to the terminal, all of them plain ECMA-48 / VT100:
//   ESC [ r ; c H        cursor to row r, column c (from 1)
//   ESC [ 2 J            erase the whole display (in the default pen, sent just before),
//                        then the cursor home
//   ESC [ 1 ; b r        scroll region rows 1..b, only when the window is shorter
//                        than the terminal; ESC [ r resets it at the end
//   LF                   with the cursor on the window's bottom row: scroll up one row
//   ESC [ 0 ; ... m      the pen, always from a reset: 5 blink, 30..37 and 90..97
//                        foreground, 40..47 background; ESC [ 0 m is attribute 7
//   BEL                  the bell
// The terminal's own wrapping is never used: no character is written past the
// last column, and the cursor is placed anew after the last column was written.
#include "console/host/terminal_screen.h"

#include "console/host/latin2.h"

namespace {

constexpr std::uint8_t kPlainPen = 0x07;  // light grey on black: the terminal's default pen
constexpr Cell kPlainBlank = {' ', kPlainPen};

// Palette order (black, blue, green, cyan, red, magenta, brown, light grey) to SGR order.
constexpr char kSgrColour[8] = {'0', '4', '2', '6', '1', '5', '3', '7'};

void append(ByteSink& out, const char* bytes, std::size_t size) {
  for (std::size_t i = 0; i < size && out.size < out.capacity; ++i) out.data[out.size++] = bytes[i];
}

void append(ByteSink& out, char byte) { append(out, &byte, 1); }

void append_text(ByteSink& out, const char* text) {
  while (*text != '\0') append(out, *text++);
}

void append_number(ByteSink& out, int value) {
  char digits[8];
  int size = 0;
  do {
    digits[size++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0);
  while (size > 0) append(out, digits[--size]);
}

void append_pen(ByteSink& out, std::uint8_t attr) {
  const int foreground = attr & 0x0F;
  const int background = (attr >> 4) & 0x07;
  append_text(out, "\x1b[0");
  if (attr & kBlinkBit) append_text(out, ";5");
  if (foreground != 7) {
    append(out, ';');
    append(out, foreground < 8 ? '3' : '9');
    append(out, kSgrColour[foreground & 7]);
  }
  if (background != 0) {
    append_text(out, ";4");
    append(out, kSgrColour[background]);
  }
  append(out, 'm');
}

void set_pen(TerminalScreen& s, ByteSink& out, std::uint8_t attr) {
  if (s.pen_known && s.pen == attr) return;
  append_pen(out, attr);
  s.pen = attr;
  s.pen_known = true;
}

void append_cursor_move(ByteSink& out, int x, int y) {
  append_text(out, "\x1b[");
  append_number(out, y + 1);
  append(out, ';');
  append_number(out, x + 1);
  append(out, 'H');
}

void move_cursor(TerminalScreen& s, ByteSink& out, int x, int y) {
  if (s.cursor_known && s.cursor_x == x && s.cursor_y == y) return;
  append_cursor_move(out, x, y);
  s.cursor_x = x;
  s.cursor_y = y;
  s.cursor_known = true;
}

bool has_glyph(std::uint8_t byte) { return (byte >= 32 && byte < 127) || byte >= 160; }

void append_glyph(const TerminalScreen& s, ByteSink& out, std::uint8_t byte) {
  char bytes[3];
  std::size_t size = 1;
  if (!has_glyph(byte)) {
    // One column for a byte with no glyph: the replacement character, or '?'.
    size = s.utf8 ? encode_utf8(0xFFFD, bytes) : (bytes[0] = '?', 1);
  } else if (s.utf8) {
    size = encode_utf8(latin2_to_unicode(byte), bytes);
  } else {
    bytes[0] = static_cast<char>(byte);
  }
  append(out, bytes, size);
}

int drawn_columns(const TerminalScreen& s) {
  return s.columns < s.terminal_columns ? s.columns : s.terminal_columns;
}

void fill_shown(TerminalScreen& s, Cell cell) {
  for (int y = 0; y < s.rows; ++y) {
    for (int x = 0; x < s.columns; ++x) s.shown[y][x] = cell;
  }
}

void clear_terminal(TerminalScreen& s, ByteSink& out) {
  set_pen(s, out, kPlainPen);
  append_text(out, "\x1b[2J");
  s.cursor_known = false;  // ESC [ 2 J leaves the cursor where it was
  move_cursor(s, out, 0, 0);
  fill_shown(s, kPlainBlank);
  s.shown_known = true;
}

void set_region(TerminalScreen& s, ByteSink& out) {
  if (!s.use_region || s.region_set) return;
  append_text(out, "\x1b[1;");
  append_number(out, s.rows);
  append(out, 'r');
  s.region_set = true;
  s.cursor_known = false;  // setting the region homes the cursor
}

// Scrolls the terminal's window up by count rows, as the window did.
void scroll(TerminalScreen& s, ByteSink& out, std::uint32_t count) {
  if (count == 0 || !s.shown_known) return;
  const int rows = count < static_cast<std::uint32_t>(s.rows) ? static_cast<int>(count) : s.rows;
  set_pen(s, out, kPlainPen);  // the rows brought in are plain blanks
  move_cursor(s, out, 0, s.rows - 1);
  for (int i = 0; i < rows; ++i) append(out, '\n');
  s.cursor_known = false;  // the terminal may have turned LF into CR LF
  for (int y = 0; y < s.rows; ++y) {
    for (int x = 0; x < s.columns; ++x) {
      s.shown[y][x] = y + rows < s.rows ? s.shown[y + rows][x] : kPlainBlank;
    }
  }
}

bool same(Cell a, Cell b) { return a.ch == b.ch && a.attr == b.attr; }

void draw_cell(TerminalScreen& s, ByteSink& out, int x, int y, Cell cell) {
  move_cursor(s, out, x, y);
  set_pen(s, out, cell.attr);
  append_glyph(s, out, cell.ch);
  s.shown[y][x] = cell;
  if (x + 1 < s.terminal_columns) {
    s.cursor_x = x + 1;
  } else {
    s.cursor_known = false;  // at the last column the terminal's wrap is pending
  }
}

void draw_changes(TerminalScreen& s, const Window& model, ByteSink& out) {
  const int columns = drawn_columns(s);
  for (int y = 0; y < s.rows; ++y) {
    for (int x = 0; x < columns; ++x) {
      const Cell cell = model.cells[model.top + y][model.left + x];
      if (s.shown_known && same(s.shown[y][x], cell)) continue;
      draw_cell(s, out, x, y, cell);
    }
  }
  s.shown_known = true;
}

}  // namespace

void screen_start(TerminalScreen& screen, ScreenSize window_size, int terminal_rows,
                  int terminal_columns, bool utf8) {
  screen.rows = window_size.rows;
  screen.columns = window_size.columns;
  screen.terminal_rows = terminal_rows > screen.rows ? terminal_rows : screen.rows;
  screen.terminal_columns = terminal_columns > 0 ? terminal_columns : screen.columns;
  screen.utf8 = utf8;
  screen.use_region = screen.terminal_rows > screen.rows;
  screen.region_set = false;
  screen.scrolls = 0;
  screen.clears = 0;
  screen_forget(screen);
}

void screen_forget(TerminalScreen& screen) {
  screen.shown_known = false;
  screen.pen_known = false;
  screen.cursor_known = false;
  screen.region_set = false;
}

void screen_update(TerminalScreen& screen, const Window& model, bool bell, ByteSink& out) {
  set_region(screen, out);
  if (model.clears != screen.clears) {
    clear_terminal(screen, out);
  } else {
    scroll(screen, out, model.scrolls - screen.scrolls);
  }
  screen.clears = model.clears;
  screen.scrolls = model.scrolls;
  draw_changes(screen, model, out);
  const int last_column = drawn_columns(screen) - 1;
  move_cursor(screen, out, model.x - model.left < last_column ? model.x - model.left : last_column,
              model.y - model.top);
  if (bell) append(out, '\a');
}

void screen_farewell(const TerminalScreen& screen, ByteSink& out) {
  append_text(out, "\x1b[0m");
  if (!screen.region_set) return;
  append_text(out, "\x1b[r");
  if (screen.cursor_known) append_cursor_move(out, screen.cursor_x, screen.cursor_y);
}
