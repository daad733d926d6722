// Writes the first N Fibonacci numbers run together, then on the next line their sum.
#include "exercise.h"
#include "fib.h"

namespace {

Int16 N;
Int16 i;
Int16 term;
Int16 total;

}  // namespace

int main() {
  start_program();
  const StackFrame frame(kFrameLink, kInt16Local, {0x0000, 0x0010});  // the loop's upper bound
  clear_screen();
  N = ask_int("...koji clan: ", {0x0000, 0x0028}, {0x0000, 0x0044});
  const Int16 last = N;
  for (i = 1; last >= 1; ++i) {  // i never passes the bound
    term = fib(i);
    write_int(term, 0);
    write_end();
    io_check({0x0000, 0x0068});
    total = wrap16(total + term);
    if (i == last) break;
  }
  write_newline();
  io_check({0x0000, 0x0090});
  write_int(total, 0);
  write_end();
  io_check({0x0000, 0x00A4});
  wait_for_enter({0x0000, 0x00B6});
  end_program(0);
}
