// Brings a terminal to show the window model: builds the bytes to send from
// the window and a copy of what the terminal already shows, without any I/O,
// so that any host (a POSIX terminal, a terminal drawn in a browser) can send
// them its own way.
//
// The terminal may have any size, and may change it at any time:
//   as large as the window or larger  the window in its top left corner; when
//                                     taller, scrolling stays in the window's
//                                     rows (a scroll region)
//   smaller in rows or columns        the part of the window that holds the
//                                     cursor (a view that follows it), so what
//                                     is typed is always seen
// An update costs in proportion to what changed: it relies on the window's
// rule that cells change only under the cursor (window.h), and follows the
// window's scrolls by scrolling the terminal instead of drawing the rows anew.
#pragma once

#include <cstddef>
#include <cstdint>

#include "console/host_interface.h"
#include "console/window.h"

// Where the bytes go: a fixed buffer that an update never overruns when it
// has kScreenUpdateMaxBytes free.
struct ByteSink {
  char* data;
  std::size_t capacity;
  std::size_t size;
};

// A whole redraw where every cell changes the pen, plus the region, the
// erases, the scrolls, the cursor moves and the bell.
constexpr std::size_t kScreenUpdateMaxBytes =
    std::size_t{kMaxRows} * kMaxColumns * 16 + std::size_t{kMaxRows} * 32 + 128;

// A terminal size of 0 rows or columns means the size cannot be read: the
// terminal is taken to be at least as large as the window, with room around it.
struct TerminalScreen {
  int rows, columns;                    // the window's size
  int terminal_rows, terminal_columns;  // 0: unknown
  bool utf8;                            // draw Latin-2 as UTF-8; else bytes as they are
  int view_rows, view_columns;          // how much of the window the terminal shows
  bool use_region;                      // scroll only the view's rows
  int view_top, view_left;              // the window's cell in the terminal's top left
  bool drawn;                           // shown holds what the terminal shows
  bool region_set;                      // the terminal has our scroll region
  bool region_known;                    // region_set is sure (not after a resize or a stop)
  std::uint32_t scrolls, clears;        // the window's counts already followed
  int last_y;                           // the window's cursor row at the last update
  std::uint8_t pen;  bool pen_known;    // the attribute the terminal draws in
  int cursor_x, cursor_y;  bool cursor_known;  // in the terminal's cells
  Cell shown[kMaxRows][kMaxColumns];    // the terminal's view, row by row
};

void screen_start(TerminalScreen& screen, ScreenSize window_size, int terminal_rows,
                  int terminal_columns, bool utf8);
// The terminal has a new size (0: unknown): the next update draws it whole,
// relying on nothing the terminal kept or reflowed.
void screen_resize(TerminalScreen& screen, int terminal_rows, int terminal_columns);
// Forgets what the terminal shows (it was used by others meanwhile): the next
// update draws it whole.
void screen_forget(TerminalScreen& screen);
// The bytes that make the terminal show the window (or its view), its cursor
// placed explicitly on the window's cursor; then a BEL when bell is set.
void screen_update(TerminalScreen& screen, const Window& model, bool bell, ByteSink& out);
// The most screen_farewell writes: the pen reset, the region reset, a line end.
constexpr std::size_t kScreenFarewellMaxBytes = 16;

// The bytes that leave the terminal plain for the shell when its output was
// cut short at a byte unknown here (an end or a stop on a signal while it had
// stopped reading, what it had not read discarded): CAN, which ends any
// sequence in progress, then the pen reset and the scroll region's with the
// cursor kept, and a line end, since where the cursor stands is unknown.
inline constexpr char kScreenCutFarewell[] = "\x18" "\x1b[0m" "\x1b" "7" "\x1b[r" "\x1b" "8" "\r\n";

// The bytes that leave the terminal plain for the shell: the pen reset, the
// scroll region reset with the cursor kept where it is, and, with to_new_row
// and the cursor inside a row, a line end so that what follows starts at the
// left edge. Changes nothing.
void screen_farewell(const TerminalScreen& screen, bool to_new_row, ByteSink& out);
