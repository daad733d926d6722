// Brings a terminal to show the window model: builds the bytes to send from
// the window and a shadow of what the terminal already shows, without any I/O.
// The caller sends each update with one write.
#pragma once

#include <cstddef>
#include <cstdint>

#include "console/host/host.h"
#include "console/window.h"

// Where the bytes go: a fixed buffer that an update never overruns when it
// holds kScreenUpdateMaxBytes.
struct ByteSink {
  char* data;
  std::size_t capacity;
  std::size_t size;
};

// A full redraw where every cell changes the pen, plus the scrolls, the cursor
// moves and the bell.
constexpr std::size_t kScreenUpdateMaxBytes =
    std::size_t{kMaxRows} * kMaxColumns * 16 + std::size_t{kMaxRows} * 32 + 64;

struct TerminalScreen {
  int rows, columns;                    // the window's size
  int terminal_rows, terminal_columns;  // the terminal's, at least the window's rows
  bool utf8;                            // draw Latin-2 as UTF-8; else bytes as they are
  bool use_region;                      // the window is shorter than the terminal
  bool region_set;
  bool shown_known;     // shown holds what the terminal shows
  std::uint32_t scrolls, clears;        // the window's counts already followed
  std::uint8_t pen;  bool pen_known;    // the attribute the terminal draws in
  int cursor_x, cursor_y;  bool cursor_known;
  Cell shown[kMaxRows][kMaxColumns];
};

void screen_start(TerminalScreen& screen, ScreenSize window_size, int terminal_rows,
                  int terminal_columns, bool utf8);
// Forgets what the terminal shows (it was used by others meanwhile): the next
// update draws every cell.
void screen_forget(TerminalScreen& screen);
// The bytes that make the terminal show the window, its cursor on the
// window's cursor; then a BEL when bell is set.
void screen_update(TerminalScreen& screen, const Window& model, bool bell, ByteSink& out);
// The bytes that leave the terminal plain for the shell: the pen reset, and
// the scroll region reset with the cursor put back where it was. Changes nothing.
void screen_farewell(const TerminalScreen& screen, ByteSink& out);
