// Key streams through the line editor and the three read operations. The
// first bytes choose the reads, the rest are the keys (as piped input gives
// them). Checked after every read: a line never holds more than 126
// characters and ends in CR LF, the read position never passes the end, the
// pending I/O result is 0 or 106, and a number read is what the independent
// model of the syntax makes of its token.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "console/frame.h"
#include "console/line_input.h"
#include "console/number_syntax.h"
#include "tests/support/int_syntax_model.h"
#include "tests/support/memory_host.h"

namespace {

constexpr std::size_t kReads = 6;

void require(bool rule) {
  if (!rule) std::abort();
}

void check_line() {
  const std::span<const std::uint8_t> line = input_line();
  require(line.size() <= kMaxLineChars + 2);
  require(input_read_position() <= line.size());
  if (!line.empty()) require(line[line.size() - 2] == 13 && line.back() == 10);
  require(run_state.pending_io == 0 || run_state.pending_io == 106);
}

// The token that read_int has just taken: the bytes above 32 before the read position.
std::string last_token() {
  const std::span<const std::uint8_t> line = input_line();
  const std::size_t pos = input_read_position();
  std::size_t start = pos;
  while (start > 0 && line[start - 1] > 32 && pos - start < kMaxTokenBytes) --start;
  return {reinterpret_cast<const char*>(line.data()) + start, pos - start};
}

void read_number() {
  const std::int32_t value = read_int();
  check_line();
  const auto expected = model_parse_int(last_token());
  require(expected ? run_state.pending_io == 0 && value == *expected
                   : run_state.pending_io == 106 && value == 0);
  skip_line();
}

void run_reads(const std::uint8_t* choices, std::size_t count) {
  for (std::size_t i = 0; i < count && run_state.pending_io == 0; ++i) {
    switch (choices[i] % 3) {
      case 0:
        read_number();
        break;
      case 1:
        require(read_text(choices[i] / 3 % 255 + 1).length <= kMaxLineChars);
        skip_line();
        break;
      default:
        skip_line();
    }
    check_line();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::size_t reads = size < kReads ? size : kReads;
  MemoryHost host;
  host.type({reinterpret_cast<const char*>(data) + reads, size - reads});
  const ProgramEnded ended = run_program(host, [&] { run_reads(data, reads); });
  require(ended.code == 0 || ended.code == 255);
  return 0;
}
