// The terminal drawing against a terminal emulator: the window driven by its
// own character output, updates at irregular points, and the terminal's size
// changed between them (or unreadable). After every update the emulator shows
// the window, or the view on it that holds the cursor, with the cursor on the
// window's cursor and the colours of the cells, and nothing else.
#include <gtest/gtest.h>
#include <vterm.h>

#include <cstdint>
#include <string>
#include <vector>

#include "console/frame.h"
#include "console/terminal/terminal_screen.h"
#include "console/window.h"
#include "tests/support/memory_host.h"

namespace {

constexpr std::uint8_t kRed = 0x04;
constexpr int kVtermRed = 1;

struct TerminalSize {
  int rows, columns;
  bool readable = true;
};

struct ViewCase {
  const char* name;
  ScreenSize window;
  std::vector<TerminalSize> sizes;  // the terminal's, one after another
};

class Emulator {
 public:
  Emulator(int rows, int columns) : vt_(vterm_new(rows, columns)) {
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_reset(screen_, 1);
  }
  ~Emulator() { vterm_free(vt_); }
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;

  void resize(int rows, int columns) { vterm_set_size(vt_, rows, columns); }
  void feed(const ByteSink& bytes) { vterm_input_write(vt_, bytes.data, bytes.size); }
  VTermScreenCell cell(int x, int y) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{y, x}, &cell);
    return cell;
  }
  VTermPos cursor() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos;
  }

 private:
  VTerm* vt_;
  VTermScreen* screen_;
};

// Why the emulator does not show the window, or "" when it does.
std::string mismatch(const Emulator& emulator, int rows, int columns) {
  const int window_rows = window.bottom + 1;
  const int window_columns = window.right + 1;
  const int view_rows = std::min(rows, window_rows);
  const int view_columns = std::min(columns, window_columns);
  const VTermPos at = emulator.cursor();
  const int top = window.y - at.row;
  const int left = window.x - at.col;
  if (top < 0 || top > window_rows - view_rows || left < 0 || left > window_columns - view_columns) {
    return "cursor " + std::to_string(at.col) + "," + std::to_string(at.row) + " for " +
           std::to_string(window.x) + "," + std::to_string(window.y);
  }
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < columns; ++x) {
      const VTermScreenCell shown = emulator.cell(x, y);
      const bool in_view = y < view_rows && x < view_columns;
      const Cell cell = in_view ? window.cells[top + y][left + x] : Cell{' ', 0x07};
      const std::uint32_t ch = shown.chars[0] == 0 ? ' ' : shown.chars[0];
      const bool red = VTERM_COLOR_IS_INDEXED(&shown.fg) && shown.fg.indexed.idx == kVtermRed;
      if (ch != cell.ch || red != (cell.attr == kRed)) {
        return "cell " + std::to_string(x) + "," + std::to_string(y) + " shows '" +
               static_cast<char>(ch) + "', not '" + static_cast<char>(cell.ch) + "'";
      }
    }
  }
  return "";
}

// A small deterministic generator, so that a failure can be run again.
struct Steps {
  std::uint32_t state = 12345;
  int next(int bound) {
    state = state * 1103515245 + 12345;
    return static_cast<int>((state >> 16) % static_cast<std::uint32_t>(bound));
  }
};

void put_text(const std::string& text) {
  for (const char ch : text) put_char(static_cast<std::uint8_t>(ch));
}

// One piece of output as the programs and the line editor write them.
void put_piece(Steps& steps, int n) {
  switch (steps.next(8)) {
    case 0:
      put_text("\r\n");
      break;
    case 1:
      put_text("\b \b");
      break;
    case 2:
      set_text_color(window.attr == kRed ? 0x07 : kRed);
      break;
    default:
      put_text(std::to_string(n) + " ");
  }
}

void run_case(const ViewCase& c) {
  SCOPED_TRACE(c.name);
  MemoryHost host;
  host.size = c.window;
  start_program(host);
  clear_screen();
  const TerminalSize first = c.sizes.front();
  Emulator emulator(first.rows, first.columns);
  static TerminalScreen screen;
  static char bytes[kScreenUpdateMaxBytes];
  screen_start(screen, c.window, first.readable ? first.rows : 0,
               first.readable ? first.columns : 0, true);
  Steps steps;
  constexpr int kPiecesPerSize = 400;
  for (const TerminalSize size : c.sizes) {
    if (&size != &c.sizes.front()) {
      emulator.resize(size.rows, size.columns);
      screen_resize(screen, size.readable ? size.rows : 0, size.readable ? size.columns : 0);
    }
    for (int n = 0; n < kPiecesPerSize; ++n) {
      put_piece(steps, n);
      if (steps.next(3) != 0 && n + 1 < kPiecesPerSize) continue;
      ByteSink sink{bytes, sizeof bytes, 0};
      screen_update(screen, window, false, sink);
      emulator.feed(sink);
      const std::string why = mismatch(emulator, size.rows, size.columns);
      ASSERT_EQ(why, "") << "on " << size.columns << "x" << size.rows << " after piece " << n;
    }
  }
}

TEST(TerminalView, EmulatorShowsTheWindowThroughSizeChanges) {
  const ViewCase cases[] = {
      {"as large as the window", {80, 25}, {{25, 80}}},
      {"smaller, larger and back",
       {80, 25},
       {{25, 80}, {10, 40}, {30, 100}, {5, 30}, {3, 20}, {50, 120}, {12, 80}, {25, 60}, {25, 80}}},
      {"a forty-column window, narrower", {40, 20}, {{20, 30}, {8, 10}, {1, 40}, {20, 40}}},
      {"size unreadable on a taller terminal", {80, 25}, {{40, 80, false}, {25, 80, false}}},
      {"one row", {40, 1}, {{1, 40}, {1, 12}, {4, 40}}},
  };
  for (const ViewCase& c : cases) run_case(c);
}

}  // namespace
