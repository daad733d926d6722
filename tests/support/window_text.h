// The window a text leaves, worked out with the window's own rules and
// nothing of the run-time: a row wraps as soon as its last column is filled,
// LF goes down a row and scrolls at the bottom, CR goes to the left edge,
// BS one column left within the row.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tests/support/pty_session.h"

struct WindowText {
  std::vector<std::string> rows;  // each with its trailing blanks cut
  CursorPosition cursor;
};

inline WindowText window_text(const std::string& text, int columns, int rows) {
  const auto width = static_cast<std::size_t>(columns);
  std::vector<std::string> lines(1, std::string(width, ' '));
  std::size_t x = 0;
  for (const char ch : text) {
    if (ch == '\r') {
      x = 0;
    } else if (ch == '\b') {
      x -= x > 0 ? 1 : 0;
    } else if (ch == '\n') {
      lines.emplace_back(width, ' ');
    } else {
      lines.back()[x] = ch;
      if (++x == width) {
        x = 0;
        lines.emplace_back(width, ' ');
      }
    }
  }
  if (lines.size() > static_cast<std::size_t>(rows)) lines.erase(lines.begin(), lines.end() - rows);
  WindowText window{{}, {static_cast<int>(x), static_cast<int>(lines.size()) - 1}};
  for (std::string& line : lines) line.erase(line.find_last_not_of(' ') + 1);
  lines.resize(static_cast<std::size_t>(rows));
  window.rows = std::move(lines);
  return window;
}
