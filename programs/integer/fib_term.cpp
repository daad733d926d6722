// Writes the N-th Fibonacci number alone.
#include "exercise.h"
#include "fib.h"

namespace {

Int16 N;

}  // namespace

int main() {
  start_program();
  const StackFrame frame(kFrameLink, 0, {0x0000, 0x0010});
  clear_screen();
  N = ask_int("...koji clan: ", {0x0000, 0x0028}, {0x0000, 0x0044});
  // fib runs inside the output statement, so write_statement keeps the output channel's bytes on
  // the stack throughout the recursion.
  write_statement([] { write_int(fib(N), 0); }, {0x0000, 0x0064});
  wait_for_enter({0x0000, 0x0076});
  end_program(0);
}
