// The sequences sent to the terminal, all of them plain ECMA-48 / VT100:
//   ESC [ r ; c H        cursor to row r, column c (from 1)
//   ESC [ 2 J            erase the whole display (in the default pen, sent just before),
//                        then the cursor home: the window's clear
//   ESC [ J              from the top left corner: erase the display before a redraw,
//                        margins and reflowed leftovers included
//   ESC [ 1 ; b r        scroll region rows 1..b, when the terminal is taller than
//                        the window (or its size is unknown); ESC [ r resets it
//   ESC 7, ESC 8         save and restore the cursor around the region's reset
//   LF                   with the cursor on the view's bottom row: scroll up one row
//   ESC [ 0 ; ... m      the pen, always from a reset: 5 blink, 30..37 and 90..97
//                        foreground, 40..47 background; ESC [ 0 m is attribute 7
//   CR LF                the farewell's move to the start of the next row
//   BEL                  the bell
//   CAN                  the farewell after output cut short: ends any sequence in progress
// The terminal's own wrapping is never used: no character is written past the
// view's last column, and the cursor is placed anew after the last column was written.
#include "console/terminal/terminal_screen.h"

#include <algorithm>

#include "console/terminal/latin2.h"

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

void move_cursor(TerminalScreen& s, ByteSink& out, int x, int y) {
  if (s.cursor_known && s.cursor_x == x && s.cursor_y == y) return;
  append_text(out, "\x1b[");
  append_number(out, y + 1);
  append(out, ';');
  append_number(out, x + 1);
  append(out, 'H');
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

// The terminal's size against the window's: how much of the window it shows.
void fit(TerminalScreen& s) {
  const bool rows_known = s.terminal_rows > 0;
  const bool columns_known = s.terminal_columns > 0;
  s.view_rows = rows_known ? std::min(s.rows, s.terminal_rows) : s.rows;
  s.view_columns = columns_known ? std::min(s.columns, s.terminal_columns) : s.columns;
  s.use_region = !rows_known || s.terminal_rows > s.rows;
}

// Where a view of visible cells along one axis starts so that it holds the
// cursor, moved as little as it must.
int follow(int start, int cursor, int visible, int total) {
  if (cursor < start) start = cursor;
  if (cursor >= start + visible) start = cursor - visible + 1;
  return std::clamp(start, 0, total - visible);
}

void fill_shown(TerminalScreen& s, int from, int to) {
  for (int y = from; y < to; ++y) std::fill_n(s.shown[y], s.view_columns, kPlainBlank);
}

// Sends the region the terminal needs, when it may have another one.
void send_region(TerminalScreen& s, ByteSink& out) {
  if (s.region_known && s.region_set == s.use_region) return;
  if (s.use_region) {
    append_text(out, "\x1b[1;");
    append_number(out, s.view_rows);
    append(out, 'r');
  } else {
    append_text(out, "\x1b[r");
  }
  s.region_set = s.use_region;
  s.region_known = true;
  s.cursor_known = false;  // setting the region homes the cursor
}

void show_blank(TerminalScreen& s) {
  fill_shown(s, 0, s.view_rows);
  s.drawn = true;
}

// The window's clear: the whole display erased in the plain pen.
void clear_terminal(TerminalScreen& s, ByteSink& out) {
  set_pen(s, out, kPlainPen);
  append_text(out, "\x1b[2J");
  s.cursor_known = false;  // ESC [ 2 J leaves the cursor where it was
  move_cursor(s, out, 0, 0);
  show_blank(s);
}

// Before a redraw: the display erased from the top left corner, which leaves
// the terminal's scrollback as it is.
void erase_terminal(TerminalScreen& s, ByteSink& out) {
  set_pen(s, out, kPlainPen);
  move_cursor(s, out, 0, 0);
  append_text(out, "\x1b[J");
  show_blank(s);
}

// Scrolls the view's rows up by count, as the window (or the view on it) moved.
void scroll(TerminalScreen& s, ByteSink& out, int count) {
  if (count == 0) return;
  count = std::min(count, s.view_rows);
  set_pen(s, out, kPlainPen);  // the rows brought in are plain blanks
  move_cursor(s, out, 0, s.view_rows - 1);
  for (int i = 0; i < count; ++i) append(out, '\n');
  s.cursor_known = false;  // the terminal may have turned LF into CR LF
  std::copy(s.shown[count], s.shown[s.view_rows], s.shown[0]);
  fill_shown(s, s.view_rows - count, s.view_rows);
}

bool same(Cell a, Cell b) { return a.ch == b.ch && a.attr == b.attr; }

void draw_cell(TerminalScreen& s, ByteSink& out, int x, int y, Cell cell) {
  move_cursor(s, out, x, y);
  set_pen(s, out, cell.attr);
  append_glyph(s, out, cell.ch);
  s.shown[y][x] = cell;
  const int edge = s.terminal_columns > 0 ? s.terminal_columns : s.view_columns;
  if (x + 1 < edge) {
    s.cursor_x = x + 1;
  } else {
    s.cursor_known = false;  // at the terminal's last column its wrap is pending
  }
}

// Draws the cells of the view's rows from..to-1 that differ from what they show.
void draw_rows(TerminalScreen& s, const Window& model, int from, int to, ByteSink& out) {
  from = std::max(from, 0);
  to = std::min(to, s.view_rows);
  for (int y = from; y < to; ++y) {
    const Cell* row = &model.cells[model.top + s.view_top + y][model.left + s.view_left];
    for (int x = 0; x < s.view_columns; ++x) {
      if (!same(s.shown[y][x], row[x])) draw_cell(s, out, x, y, row[x]);
    }
  }
}

// Follows what happened since the last update with what the terminal shows:
// the view moved by view_down rows and the window scrolled by scrolled rows;
// the cells that changed lie between the cursor's old row and its new one.
void draw_changes(TerminalScreen& s, const Window& model, int view_down, int scrolled,
                  ByteSink& out) {
  const int shift = view_down + scrolled;
  scroll(s, out, shift);
  draw_rows(s, model, s.view_rows - shift, s.view_rows, out);
  const int y = model.y - model.top;
  draw_rows(s, model, s.last_y - scrolled - s.view_top, y - s.view_top + 1, out);
}

}  // namespace

void screen_start(TerminalScreen& screen, ScreenSize window_size, int terminal_rows,
                  int terminal_columns, bool utf8) {
  screen.rows = window_size.rows;
  screen.columns = window_size.columns;
  screen.utf8 = utf8;
  screen.view_top = 0;
  screen.view_left = 0;
  screen.scrolls = 0;
  screen.clears = 0;
  screen.last_y = 0;
  screen_resize(screen, terminal_rows, terminal_columns);
  // A terminal as the shell hands it over has no scroll region.
  screen.region_set = false;
  screen.region_known = true;
}

void screen_resize(TerminalScreen& screen, int terminal_rows, int terminal_columns) {
  screen.terminal_rows = std::max(terminal_rows, 0);
  screen.terminal_columns = std::max(terminal_columns, 0);
  fit(screen);
  screen_forget(screen);
}

void screen_forget(TerminalScreen& screen) {
  screen.drawn = false;
  screen.pen_known = false;
  screen.cursor_known = false;
  screen.region_known = false;
}

void screen_update(TerminalScreen& screen, const Window& model, bool bell, ByteSink& out) {
  const int old_top = screen.view_top;
  const int old_left = screen.view_left;
  const int x = model.x - model.left;
  const int y = model.y - model.top;
  screen.view_top = follow(old_top, y, screen.view_rows, screen.rows);
  screen.view_left = follow(old_left, x, screen.view_columns, screen.columns);
  const int scrolled = static_cast<int>(
      std::min<std::uint32_t>(model.scrolls - screen.scrolls, static_cast<std::uint32_t>(screen.rows)));
  const int view_down = screen.view_top - old_top;
  send_region(screen, out);
  if (model.clears != screen.clears) {
    clear_terminal(screen, out);
    draw_rows(screen, model, 0, screen.view_rows, out);
  } else if (!screen.drawn || screen.view_left != old_left || view_down + scrolled < 0) {
    erase_terminal(screen, out);
    draw_rows(screen, model, 0, screen.view_rows, out);
  } else {
    draw_changes(screen, model, view_down, scrolled, out);
  }
  screen.clears = model.clears;
  screen.scrolls = model.scrolls;
  screen.last_y = y;
  move_cursor(screen, out, x - screen.view_left, y - screen.view_top);
  if (bell) append(out, '\a');
}

void screen_farewell(const TerminalScreen& screen, bool to_new_row, ByteSink& out) {
  append_text(out, "\x1b[0m");
  if (screen.region_set || !screen.region_known) append_text(out, "\x1b" "7" "\x1b[r" "\x1b" "8");
  if (to_new_row && screen.cursor_x != 0) append_text(out, "\r\n");
}
