/*
 * Collects bytes in a fixed array. buffer_byte stores without testing for room, so once it returns
 * true a drain must come before the next byte.
 */
#include "console/output_buffer.h"

#include "console/window.h"

namespace {

struct OutputBuffer {
  std::uint8_t bytes[kOutputBufferBytes];
  std::size_t count;
};

OutputBuffer output;

}  // namespace

bool buffer_byte(std::uint8_t byte) {
  output.bytes[output.count++] = byte;
  return output.count == kOutputBufferBytes;
}

void drain_output() {
  const std::size_t count = output.count;
  output.count = 0;
  for (std::size_t i = 0; i < count; ++i) put_char(output.bytes[i]);
  show_window();
}

void reset_output() { output.count = 0; }
