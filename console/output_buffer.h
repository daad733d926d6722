// The console output's buffer: the write operations append bytes to it, and
// a drain passes them in order through the character output and shows the
// window. The break check that ends every flush is the frame's (flush_output).
#pragma once

#include <cstddef>
#include <cstdint>

constexpr std::size_t kOutputBufferBytes = 128;

// Appends byte; true when the buffer is now full and must be flushed.
bool buffer_byte(std::uint8_t byte);
// Puts the buffered bytes on the screen, empties the buffer, shows the window.
void drain_output();
// Empties the buffer (start-up).
void reset_output();
