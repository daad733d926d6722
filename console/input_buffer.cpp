/*
 * One static array holds both the line being read and the next one typed over it. Storing a byte
 * moves neither end nor pos, so both describe the last line until deliver_line sets them for the
 * new one.
 */
#include "console/input_buffer.h"

#include "console/window.h"

namespace {

struct LineBuffer {
  std::uint8_t bytes[kMaxLineChars + 2];  // the line, then CR LF
  std::uint16_t end;                      // bytes of the line, CR LF included
  std::uint16_t pos;                      // next byte to read
};

LineBuffer line;

}  // namespace

void reset_input() {
  line.end = 0;
  line.pos = 0;
}

std::span<const std::uint8_t> input_line() { return {line.bytes, line.end}; }

std::size_t input_read_position() { return line.pos; }

std::span<const std::uint8_t> unread_input() {
  return {line.bytes + line.pos, static_cast<std::size_t>(line.end - line.pos)};
}

void consume_input(std::size_t count) { line.pos = static_cast<std::uint16_t>(line.pos + count); }

std::uint8_t line_byte(int index) { return line.bytes[index]; }

void store_line_byte(int index, std::uint8_t byte) { line.bytes[index] = byte; }

// Three typed bytes give an end of 5; the longest line, 126, fills the array's 128 bytes exactly.
void deliver_line(int length) {
  line.bytes[length] = kCarriageReturn;
  line.bytes[length + 1] = kLineFeed;
  line.pos = 0;
  line.end = static_cast<std::uint16_t>(length + 2);
}
