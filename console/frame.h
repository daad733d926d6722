// The program frame: start and the three ways to end, the run-time error
// stop and its message, the break check, the flush of the console output,
// the input/output check, the stack budget and the checked 16-bit division.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/trace/stack_trace.h"
#include "console/types.h"

class Host;

#ifdef CHECK_PROVEN
// The checking build of the proven fast path (console/proof/proven_check.cpp)
// is told of every checked frame, at its place, and of every hold: either is
// a fault inside a proven subtree.
void check_outside_proven(CodePlace place);
void check_hold_outside_proven();
#endif

// Stack costs of a call, in bytes.
constexpr std::uint16_t kInt16Arg = 2;    // an Int16 or character value
constexpr std::uint16_t kRefArg = 4;      // a text or variable passed by reference
constexpr std::uint16_t kFrameLink = 2;
constexpr std::uint16_t kNearCall = 2 + kFrameLink;  // return link within a module, frame link
constexpr std::uint16_t kFarCall = 4 + kFrameLink;   // return link from another module, frame link
constexpr std::uint16_t kOutputRef = 4;   // the output channel pushed by a write statement

// Stack costs of a routine's locals, in bytes: each routine's locals are a sum of these.
constexpr std::uint16_t kInt16Local = 2;   // an Int16 variable, such as a loop bound
constexpr std::uint16_t kInt16Result = 2;  // the result slot of an Int16 function
constexpr std::uint16_t kRealResult = 6;   // the result slot of a Real6 function
constexpr std::uint16_t kTextLocal = 256;  // a text: a level's copy of its argument, or a work text

constexpr std::uint16_t kStackBytes = 16384;
constexpr std::uint16_t kStackReserve = 516;

struct RunState {
  std::uint16_t pending_io;  // 0 = none; set by a failing read, read by io_check
  std::uint16_t free_stack;
  Host* host;  // the screen, keyboard and process; it owns the break flag
};

extern RunState run_state;

// Clears the run-time state and sets up the window on host's screen. The
// programs start on the host their executable links (exercise.h), tests on
// an in-memory one.
void start_program(Host& host);

// The ways out. Each brings the console output to the screen first; which
// way wins when a break key is pending follows from how:
//   end_program, run_error  flush, and every flush ends in check_break: a
//                           pending break wins over both, so the program ends
//                           with "^C", a line end and 255, and an error
//                           stop's message is not written
//   end_as_system_break     drains the output without a break check: the
//                           system's break ends at once, no "^C" whatever is
//                           pending, its note on standard error
[[noreturn]] void end_program(std::uint16_t code);
[[noreturn]] void run_error(std::uint16_t code, CodePlace place);
[[noreturn]] void end_as_system_break(std::string_view note);

// Acts on the host's break flag: discards the keys typed ahead, writes "^C"
// and a line end at the cursor, ends with exit code 255.
void check_break();
// Puts the buffered console output on the screen, then check_break.
void flush_output();

void io_check(CodePlace place);

[[noreturn]] void stack_overflow(CodePlace place);

#ifdef COUNT_STACK_FRAMES
// Test builds only: how many routines have been entered, refused ones included.
extern long stack_frames_made;
#endif

// A routine's share of the stack budget. Created on entry, after the caller
// has pushed call_bytes (arguments and links): the routine may go on only if
// more than locals + 516 bytes are free. Gives everything back on return.
// For the stack trace of a traced build: shown are the routine's arguments,
// TRACE_RESULT marks what it returns, and the routine is named where the frame
// is created. An untraced build keeps none of it.
class StackFrame {
 public:
  StackFrame(std::uint16_t call_bytes, std::uint16_t locals, CodePlace place,
             const TraceArgs& shown = {}, TraceRoutine routine = TraceRoutine::current())
      : saved_(run_state.free_stack) {
#ifdef COUNT_STACK_FRAMES
    ++stack_frames_made;
#endif
#ifdef CHECK_PROVEN
    check_outside_proven(place);
#endif
    const int free = saved_ - call_bytes;
    const bool fits = free > locals + kStackReserve;
    trace_entry(routine, shown, call_bytes, locals, fits ? free - locals : free, fits);
    if (!fits) [[unlikely]] stack_overflow(place);
    run_state.free_stack = static_cast<std::uint16_t>(free - locals);
  }
  ~StackFrame() {
    run_state.free_stack = saved_;
    trace_return(result_, saved_);
  }
  StackFrame(const StackFrame&) = delete;
  StackFrame& operator=(const StackFrame&) = delete;

#ifdef STACK_TRACE
  // The routine returns value: see TRACE_RESULT.
  template <typename Result>
  Result result(Result value) const {
    if (trace_state.writing) [[unlikely]] result_ = trace_value(value);  // only shown then
    return value;
  }
#endif

 private:
  std::uint16_t saved_;
  [[no_unique_address]] mutable TraceValue result_ = TraceValue::nothing();
};

// return TRACE_RESULT(frame, value): the routine returns value, and a traced
// build shows it. A macro, so that an untraced build compiles the very return
// statement it would without the trace: even an empty inline call there can
// change how the compiler lays out a recursion.
#ifdef STACK_TRACE
#define TRACE_RESULT(frame, value) (frame).result(value)
#else
#define TRACE_RESULT(frame, value) (value)
#endif

// Bytes a routine keeps on the stack while it calls another: a result held
// across the call, or the output channel of a write statement.
class StackHold {
 public:
  explicit StackHold(std::uint16_t bytes) : saved_(run_state.free_stack) {
#ifdef CHECK_PROVEN
    check_hold_outside_proven();
#endif
    run_state.free_stack = static_cast<std::uint16_t>(saved_ - bytes);
    trace_hold(bytes, run_state.free_stack);
  }
  ~StackHold() {
    trace_release(static_cast<std::uint16_t>(saved_ - run_state.free_stack), saved_);
    run_state.free_stack = saved_;
  }
  StackHold(const StackHold&) = delete;
  StackHold& operator=(const StackHold&) = delete;

 private:
  std::uint16_t saved_;
};

// Int16 quotient and remainder, truncating toward zero; a zero divisor and
// -32768 by -1 stop the program with run-time error 200 at place.
Int16 int_div(Int16 a, Int16 b, CodePlace place);
Int16 int_mod(Int16 a, Int16 b, CodePlace place);
