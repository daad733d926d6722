// The console input's buffer: the last line the editor delivered, its line
// end included, and how far the reads have taken it.
#pragma once

#include <cstdint>

constexpr int kMaxLineChars = 126;

struct LineBuffer {
  std::uint8_t bytes[kMaxLineChars + 2];  // the line, then CR LF
  std::uint16_t end;                      // bytes of the line, CR LF included
  std::uint16_t pos;                      // next byte to read
};

extern LineBuffer line;

// Empties the buffer (start-up).
void reset_input();
