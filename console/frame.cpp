#include "console/frame.h"

#include <cstdlib>

#include "console/host/host.h"
#include "console/line_input.h"
#include "console/window.h"

RunState run_state;

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Every way out: the console output reaches the screen first.
[[noreturn]] void finish(std::uint16_t code, std::string_view message, std::string_view note) {
  flush_output();
  run_state.host->exit(static_cast<std::uint8_t>(code), message, note);
  std::abort();  // not reached: the host ends the process
}

void append_hex4(char* out, std::uint16_t value) {
  for (int i = 3; i >= 0; --i) {
    out[i] = kHexDigits[value & 0xF];
    value = static_cast<std::uint16_t>(value >> 4);
  }
}

}  // namespace

void start_program(Host& host) {
  run_state.pending_io = 0;
  run_state.free_stack = kStackBytes;
  run_state.host = &host;
  reset_input();
  reset_output();
  window_setup(host.screen_size(), host.start_attribute());
}

void end_program(std::uint16_t code) {
  finish(code, {}, {});
}

void run_error(std::uint16_t code, CodePlace place) {
  // "Runtime error NNN at MMMM:OOOO.\r\n"
  char message[] = "Runtime error 000 at 0000:0000.\r\n";
  const unsigned low = code & 0xFFU;
  message[14] = static_cast<char>('0' + low / 100);
  message[15] = static_cast<char>('0' + low / 10 % 10);
  message[16] = static_cast<char>('0' + low % 10);
  append_hex4(message + 21, place.module);
  append_hex4(message + 26, place.offset);
  finish(code, {message, sizeof message - 1}, {});
}

void end_as_system_break(std::string_view note) {
  finish(255, {}, note);
}

void io_check(CodePlace place) {
  if (run_state.pending_io != 0) [[unlikely]] run_error(run_state.pending_io, place);
}

void check_break() {
  if (!run_state.host->take_break()) [[likely]] return;
  run_state.host->discard_typeahead();
  for (const char ch : {'^', 'C', '\r', '\n'}) put_char(static_cast<std::uint8_t>(ch));
  show_window();
  end_program(255);
}

void stack_overflow(CodePlace place) { run_error(202, place); }

namespace {

void check_divisor(Int16 a, Int16 b, CodePlace place) {
  if (b == 0 || (a == -32768 && b == -1)) [[unlikely]] run_error(200, place);
}

}  // namespace

Int16 int_div(Int16 a, Int16 b, CodePlace place) {
  check_divisor(a, b, place);
  return static_cast<Int16>(a / b);
}

Int16 int_mod(Int16 a, Int16 b, CodePlace place) {
  check_divisor(a, b, place);
  return static_cast<Int16>(a % b);
}
