// The statements every exercise's main part is built from: a prompt, a read
// of a number or a text, and the final wait for Enter, each closed by its
// io_check at a place of the caller's.
#pragma once

#include "console/frame.h"
#include "console/host_interface.h"
#include "console/line_input.h"
#include "console/real6_text.h"
#include "console/trace/stack_trace.h"
#include "console/window.h"
#include "console/write.h"

#ifdef STACK_TRACE
// A traced build's trace, on the process's sink, started before the host
// takes any descriptor. It shows the frame's free budget, and a real in the
// fixed form with six decimals.
inline void start_process_trace() {
  constexpr auto real_text = [](std::uint64_t bits) {
    constexpr std::int16_t kRealDecimals = 6;
    return real_to_text(real_from_bits(bits), kRealDecimals);
  };
  start_trace(process_trace_sink(), {.free_stack = &run_state.free_stack, .real_text = real_text});
}
#else
inline void start_process_trace() {}
#endif

// The first statement: the program runs on the host its executable links.
inline void start_program() {
  start_process_trace();
  start_program(process_host());
}

// One output statement: the prompt with width 0.
inline void write_prompt(const ShortText& prompt, CodePlace check) {
  write_text(prompt, 0);
  write_end();
  io_check(check);
}

// The prompt, then one input statement of read_int and skip_line; the value
// kept is the low 16 bits of what was read.
inline Int16 ask_int(const ShortText& prompt, CodePlace prompt_check, CodePlace read_check) {
  write_prompt(prompt, prompt_check);
  const Int16 value = wrap16(read_int());
  skip_line();
  io_check(read_check);
  return value;
}

// The prompt, then one input statement of read_text with capacity 255 and skip_line.
inline ShortText ask_text(const ShortText& prompt, CodePlace prompt_check,
                          CodePlace read_check) {
  write_prompt(prompt, prompt_check);
  const ShortText text = read_text(ShortText::capacity);
  skip_line();
  io_check(read_check);
  return text;
}

// The pause that keeps the result on the screen: one more line, ended by Enter.
inline void wait_for_enter(CodePlace check) {
  skip_line();
  io_check(check);
}

// One output statement whose writes call a routine: the statement has put
// the output channel on the stack before the routine runs.
template <typename Writes>
void write_statement(Writes writes, CodePlace check) {
  {
    const StackHold output_ref(kOutputRef);
    writes();
  }
  write_end();
  io_check(check);
}
