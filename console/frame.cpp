#include "console/frame.h"

#include <cstdio>
#include <cstdlib>

#include "console/host_interface.h"
#include "console/input_buffer.h"
#include "console/output_buffer.h"
#include "console/window.h"

RunState run_state;

namespace {

constexpr char kBreakEcho[] = {'^', 'C', kCarriageReturn, kLineFeed};

// "Runtime error 202 at 0000:0040.\r\n" and its terminating zero.
constexpr std::size_t kErrorMessageBytes = 34;

struct ErrorMessage {
  char text[kErrorMessageBytes];
};

// The code's low 8 bits as three decimal digits, the place's module and
// offset as four uppercase hexadecimal digits each.
ErrorMessage error_message(std::uint16_t code, CodePlace place) {
  ErrorMessage message{};
  std::snprintf(message.text, sizeof message.text, "Runtime error %03u at %04X:%04X.\r\n",
                code & 0xFFU, unsigned{place.module}, unsigned{place.offset});
  return message;
}

// The output is on the screen: the host restores what it changed and ends.
[[noreturn]] void leave(std::uint16_t code, std::string_view message, std::string_view note) {
  trace_end(code);
  run_state.host->exit(static_cast<std::uint8_t>(code), message, note);
  std::abort();  // not reached: the host ends the process
}

}  // namespace

void start_program(Host& host) {
  run_state.pending_io = 0;
  run_state.free_stack = kStackBytes;
  run_state.host = &host;
  reset_input();
  reset_output();
  window_setup(host);
}

void end_program(std::uint16_t code) {
  flush_output();
  leave(code, {}, {});
}

void run_error(std::uint16_t code, CodePlace place) {
  flush_output();
  leave(code, error_message(code, place).text, {});
}

void end_as_system_break(std::string_view note) {
  drain_output();
  leave(kBreakExit, {}, note);
}

void check_break() {
  if (!run_state.host->take_break()) [[likely]] return;
  run_state.host->discard_typeahead();
  for (const char ch : kBreakEcho) put_char(static_cast<std::uint8_t>(ch));
  show_window();
  end_program(kBreakExit);
}

void flush_output() {
  drain_output();
  check_break();
}

void io_check(CodePlace place) {
  if (run_state.pending_io != 0) [[unlikely]] run_error(run_state.pending_io, place);
}

void stack_overflow(CodePlace place) { run_error(kStackOverflow, place); }

namespace {

void check_divisor(Int16 a, Int16 b, CodePlace place) {
  if (b == 0 || (a == -32768 && b == -1)) [[unlikely]] run_error(kDivisionByZero, place);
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
