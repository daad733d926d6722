// Writes the first N Fibonacci numbers, each followed by a blank.
#include "exercise.h"
#include "fib.h"

namespace {

Int16 N;
Int16 i;

}  // namespace

int main() {
  start_program();
  const StackFrame frame(kFrameLink, kInt16Local, {0x0000, 0x0010});  // the loop's upper bound
  clear_screen();
  N = ask_int("...koliko clanova: ", {0x0000, 0x0028}, {0x0000, 0x0044});
  const Int16 last = N;
  for (i = 1; last >= 1; ++i) {  // i never passes the bound
    write_statement(
        [] {
          write_int(fib(i), 0);
          write_char(' ', 0);
        },
        {0x0000, 0x0070});
    if (i == last) break;
  }
  wait_for_enter({0x0000, 0x0090});
  end_program(0);
}
